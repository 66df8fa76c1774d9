/*
 * Describes the tools for commands, folders, files and the system to the model, and binds them to
 * the objects that do the work. The three functions share one order: position i in launchEntries,
 * in launchKinds and in makeLaunch means the same tool, so adding or moving one means changing all
 * three. The bound tools hold weak pointers, so they do not keep PowerTools, FileTools or
 * SystemTools alive.
 */
#include "tools/ToolCatalogue.h"

#include "tools/FileTools.h"
#include "tools/PowerTools.h"
#include "tools/SystemTools.h"

#include <QFileInfo>

namespace ToolCatalogue {

// Each entry is a name, a description for the model, the properties and the names of the required
// ones. The descriptions steer the model between the tools, so a change in what a tool does or
// refuses belongs in its text as well.
QList<Entry> launchEntries()
{
    // Only the file name of the shell goes into the description: /usr/bin/bash becomes "bash".
    QList<Entry> e;
    // The shell the sandbox really runs, so that the model writes for it.
    const QString shell = QFileInfo(Safety::sandboxShell()).fileName();
    // The limits are spelled out so that the model does not plan on saving files from a command,
    // and it is pointed to the file tools instead. "neden" is required because the user is shown a
    // reason before approving.
    e.append({ToolNames::komut_calistir,
              "Bu bilgisayarda (Linux) korumalı bir alanda bir kabuk (" + shell
                  + ") komutu çalıştırır ve çıktısını döndürür. Ev klasörü ve sistem yalnızca okunur ve internet "
                    "yoktur; komut yalnızca kendi geçici klasörlerine (/tmp ve kendi önbelleği) yazabilir, onlar da "
                    "komut bitince silinir. Bu yüzden dosya taşımak, yazmak ya da kaydetmek için kullanma (onlar için "
                    "dosya_tasi ve dosya_yaz var); başka bir araçla yapılamayan bakma ve hesaplama işleri için kullan: "
                    "arama, sayma, dosyaların içini inceleme, kurulu programları çalıştırma, git, python vb. Satır "
                    "içi kod (python -c, perl -e, node -e) ve başka programların komut çalıştıran seçenekleri "
                    "reddedilir: kodu dosya_yaz ile bir dosyaya yazıp onu çalıştır (python3 ~/Documents/betik.py). "
                    "Ev klasöründe başlar. Kullanıcı her komutu görüp onaylar. sudo kullanılamaz.",
              {{"komut", text("Çalıştırılacak komut.")},
               {"neden", text("Kullanıcıya gösterilecek kısa Türkçe açıklama: bu komut ne yapacak.")}},
              {"komut", "neden"}});
    // The entry tells the model that this does not work here and names the tools to use in its
    // place, so that it makes no plan around it.
    e.append({ToolNames::applescript_calistir,
              "Bu bilgisayarda çalışmaz: Linux'ta başka uygulamaları betikle yönetemezsin (takvim, anımsatıcılar, "
              "e-posta, tarayıcı sekmeleri, müzik). Bu araçla plan yapma. Not için notlara_yaz, web adresi için "
              "adres_ac, dosya açmak için dosyalari_ac kullan; gerisini kullanıcının kendisinin yapabileceğini söyle.",
              {{"betik", text("AppleScript kaynağı.")}, {"neden", text("Kullanıcıya gösterilecek kısa Türkçe açıklama.")}},
              {"betik", "neden"}});
    // The path is required: there is no default folder in the description for the model to count
    // on.
    e.append({ToolNames::klasoru_listele,
              "Ev klasörü içindeki herhangi bir klasörün içeriğini listeler (ad, tür, boyut, değişme zamanı).",
              {{"yol", text("Klasör yolu, örn. ~/Downloads")}},
              {"yol"}});
    e.append({ToolNames::dosya_oku,
              "Ev klasörü içindeki bir dosyayı yoluyla okur: metin ve PDF'in yazısını döndürür, görseli görmen için "
              "gönderir.",
              {{"yol", text("Dosya yolu, örn. ~/Documents/notlar.txt")}},
              {"yol"}});
    // The description warns of the question in advance, so the model can expect a refusal when it
    // overwrites or leaves the three free folders.
    e.append({ToolNames::dosya_yaz,
              "Ev klasörü içinde bir metin dosyası oluşturur (kod, not, CSV, HTML, Markdown...). Var olan bir dosyanın "
              "üstüne yazmak ya da Masaüstü, Belgeler ve İndirilenler dışına yazmak için kullanıcıdan onay istenir.",
              {{"yol", text("Dosya yolu, örn. ~/Desktop/plan.md")}, {"icerik", text()}},
              {"yol", "icerik"}});
    e.append({ToolNames::canli_durum,
              "Şu anki saati, tarihi, kendi rengini ve görünüşünü, karnındaki ve masaüstündeki dosya sayısını, öndeki "
              "uygulamayı ve pil durumunu o anda ölçüp verir.",
              {},
              {}});
    // Takes no arguments, so both the properties and the required list are empty.
    e.append({ToolNames::sistem_durumu,
              "Bilgisayarın hafıza doluluğunu, Linux'un hafıza baskısını ve en çok hafıza/işlemci kullanan uygulamaları "
              "verir. "
              "Kullanıcı bilgisayarın yavaşladığını, kastığını, ısındığını sorarsa kullan.",
              {},
              {}});
    // The description names what cannot be closed, so the model can tell the user instead of
    // trying.
    e.append({ToolNames::uygulama_kapat,
              "Açık bir uygulamayı normal yoldan kapatır. Önce kullanıcıya onay penceresi gösterilir; kaydedilmemiş iş "
              "varsa uygulama kendisi sorar. Dosya yöneticisi, masaüstünün kendi parçaları ve sistem süreçleri "
              "kapatılamaz.",
              {{"ad", text("Uygulamanın adı, örn. Google Chrome.")}},
              {"ad"}});
    return e;
}

QList<Kind> launchKinds()
{
    // By position: commands, scripts and writing are slow, reading a file is looking because it
    // may return an image, and the rest answer with text. These have to agree with the way
    // makeLaunch builds each tool.
    return {Kind::slow, Kind::slow, Kind::text, Kind::looking, Kind::slow, Kind::text, Kind::text, Kind::text};
}

// Each handler locks its weak pointer when it is called, not when the tool is built. The object
// therefore stays alive for the length of that call, and one that is already gone still gets the
// model an answer.
QList<Brain::Tool> makeLaunch(const std::weak_ptr<PowerTools>& power, const std::weak_ptr<FileTools>& files,
                              const std::weak_ptr<SystemTools>& system)
{
    // Built once and kept, as each launchEntries call would put all the descriptions together
    // again.
    const QList<Entry> entries = launchEntries();
    // Captures `entries` by reference, which is fine only because it is used while makeLaunch
    // runs; the handlers must not capture it.
    const auto entry = [&](int i) { return entries.at(i); };
    // A slow tool gets a reply function and may answer after the handler has returned.
    const auto slow = [](const Entry& e, std::function<void(const QJsonObject&, const Brain::Reply&)> work) {
        return Brain::Tool::slow(e.name, e.description, e.properties, e.required, std::move(work));
    };
    // A text tool answers with its return value. Within this function the name hides the text()
    // helper that launchEntries uses for its properties.
    const auto text = [](const Entry& e, std::function<QString(const QJsonObject&)> run) {
        return Brain::Tool(e.name, e.description, e.properties, e.required, std::move(run));
    };
    QList<Brain::Tool> tools;
    tools << slow(entry(0), [power](const QJsonObject& arguments, const Brain::Reply& reply) {
        // The reply is handed on, so from here runCommand has to answer. The lock covers only the
        // call that starts the command, not the wait for its end.
        if (const auto tools = power.lock())
            return tools->runCommand(arguments, reply);
        // A slow tool has to reply even when its object is gone; otherwise the model would wait
        // for an answer that never comes.
        reply({});
    });
    tools << slow(entry(1), [power](const QJsonObject& arguments, const Brain::Reply& reply) {
        if (const auto tools = power.lock())
            return tools->runScript(arguments, reply);
        reply({});
    });
    tools << text(entry(2), [power](const QJsonObject& arguments) {
        const auto tools = power.lock();
        return tools ? tools->listFolder(arguments) : QString();
    });
    // Reading needs the looking kind because its result is a BrainOutput, which can carry a
    // picture besides text; an empty one is the answer when PowerTools is gone.
    tools << Brain::Tool::looking(entry(3).name, entry(3).description, entry(3).properties, entry(3).required,
                                  [power](const QJsonObject& arguments) {
                                      const auto tools = power.lock();
                                      return tools ? tools->readFile(arguments) : BrainOutput{};
                                  });
    // Written at once: nothing to wait for but the user's answer.
    tools << slow(entry(4), [files](const QJsonObject& arguments, const Brain::Reply& reply) {
        const auto tools = files.lock();
        // write returns its text directly, and it is wrapped into a reply here. The second part of
        // the reply stays empty, as writing yields nothing but text.
        reply({tools ? tools->write(arguments) : QString(), {}});
    });
    tools << text(entry(5), [](const QJsonObject&) { return QString(); });
    // The arguments are ignored, as the entry declares none.
    tools << text(entry(6), [system](const QJsonObject&) {
        const auto tools = system.lock();
        return tools ? tools->status() : QString();
    });
    tools << text(entry(7), [system](const QJsonObject& arguments) {
        const auto tools = system.lock();
        return tools ? tools->quitApp(arguments) : QStringLiteral("Uygulama adı gerekli.");
    });
    return tools;
}

} // namespace ToolCatalogue
