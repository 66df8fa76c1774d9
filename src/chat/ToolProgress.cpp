/*
 * Turns the name of a running tool into a status line and keeps the chat's step list in pace with
 * it. show() takes its words from text(), which looks the tool up in a fixed table and picks the
 * language at that moment, then writes the line and the updated list back to the Chat. The table
 * and the output-tool set are built on first use and shared by later calls; the steps themselves
 * live in the Chat.
 */
#include "chat/ToolProgress.h"

#include "ai/Brain.h"
#include "base/Lang.h"
#include "chat/Chat.h"
#include "tools/ToolNames.h"

#include <QHash>

#include <utility>

namespace {

const QHash<QString, std::pair<const char*, const char*>>& table()
{
    // Each row holds both languages as UTF-8 literals, Turkish first. The choice between them is
    // left to text(), so this table stays valid when the interface language changes.
    static const QHash<QString, std::pair<const char*, const char*>> rows{
        {ToolNames::masaustunu_listele, {"Masaüstüne bakıyorum...", "Looking at the desktop..."}},
        {ToolNames::karni_listele, {"Karnıma bakıyorum...", "Checking my belly..."}},
        {ToolNames::dosyalara_bak, {"Dosyaların içine bakıyorum...", "Looking inside the files..."}},
        {ToolNames::rapor_ac, {"Raporu hazırlayıp açıyorum...", "Preparing the report..."}},
        {ToolNames::buluta_kopyala, {"Buluta koyuyorum...", "Copying to the cloud..."}},
        {ToolNames::masaustunden_ye, {"Yiyorum...", "Eating..."}},
        {ToolNames::tukur, {"Geri veriyorum...", "Giving it back..."}},
        {ToolNames::yeniden_adlandir, {"Ad veriyorum...", "Renaming..."}},
        {ToolNames::komut_calistir, {"Komut çalıştırıyorum...", "Running a command..."}},
        {ToolNames::applescript_calistir, {"Bir uygulamayı yönetiyorum...", "Controlling an app..."}},
        {ToolNames::klasoru_listele, {"Klasöre bakıyorum...", "Looking in the folder..."}},
        {ToolNames::dosya_oku, {"Dosyayı okuyorum...", "Reading the file..."}},
        {ToolNames::dosya_yaz, {"Dosya yazıyorum...", "Writing a file..."}},
        {ToolNames::claude_da_ac, {"Claude'u açıyorum...", "Opening Claude..."}},
        {ToolNames::dosyalari_ac, {"Açıyorum...", "Opening..."}},
        {ToolNames::adres_ac, {"Tarayıcıda açıyorum...", "Opening in the browser..."}},
        {ToolNames::sunum_olustur, {"Sunumu hazırlıyorum...", "Making the slides..."}},
        {ToolNames::belge_olustur, {"Belgeyi hazırlıyorum...", "Making the document..."}},
        {ToolNames::notlara_yaz, {"Notlar'a yazıyorum...", "Writing to Notes..."}},
        {ToolNames::google_docs_ac, {"Google Docs'u açıyorum...", "Opening Google Docs..."}},
        {ToolNames::gorsel_uret, {"Resmi çiziyorum...", "Drawing the picture..."}},
        {ToolNames::sayfa_oku, {"Sayfayı okuyorum...", "Reading the page..."}},
        {ToolNames::tablo_olustur, {"Tabloyu hazırlıyorum...", "Making the spreadsheet..."}},
        {ToolNames::fiyat_bak, {"Fiyatlara bakıyorum...", "Checking prices..."}},
        {Brain::kWebSearch, {"Web'de arıyorum...", "Searching the web..."}},
    };
    return rows;
}

} // namespace

QString ToolProgress::text(const QString& tool)
{
    const auto row = table().constFind(tool);
    // A name without a row still gets a line, so a newly added tool works before it has words of
    // its own.
    if (row == table().cend())
        return L("Çalışıyorum...", "Working...");
    return L(QString::fromUtf8(row->first), QString::fromUtf8(row->second));
}

const QSet<QString>& ToolProgress::outputTools()
{
    using N = ToolNames;
    static const QSet<QString> tools{N::rapor_ac,    N::belge_olustur,  N::sunum_olustur, N::notlara_yaz,  N::google_docs_ac,
                                     N::gorsel_uret, N::panoya_kopyala, N::dosya_yaz,     N::claude_da_ac, N::adres_ac};
    return tools;
}

void ToolProgress::show(Chat& chat, const QString& tool)
{
    const QString status = text(tool);
    chat.setStatus(status);
    // The status keeps its dots while the step loses them: "Yiyorum..." is stored as "Yiyorum".
    // The comparison below needs this cut form, since stored steps have no dots.
    const QString step = QString(status).remove(QLatin1String("..."));
    QStringList steps = chat.steps();
    // Just the last step is compared: the same tool twice in a row gives one entry, while A, B, A
    // gives three.
    if (steps.isEmpty() || steps.last() != step)
        steps.append(step);
    // Trims from the front, so a thirteenth step pushes out the oldest.
    while (steps.size() > kMaxSteps)
        steps.removeFirst();
    chat.setSteps(steps);
}
