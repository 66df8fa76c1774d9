/*
 * Builds the list of tools offered to the AI. Each tool starts as an entry, its wording and JSON
 * Schema, gathered by name from this code and from outputEntries. One table then sets the order
 * and kind, and attach joins each entry to the code that runs it. Handlers look their tools up at
 * call time, so the catalogue may outlive them; a late call gets an empty answer or a short fixed
 * text. The names in the table, the entries and the branches of attach have to agree.
 */
#include "tools/ToolCatalogue.h"

#include "ai/AIServer.h"
#include "tools/DeskTools.h"
#include "tools/DocumentTool.h"
#include "tools/FileTools.h"
#include "tools/ImageTool.h"
#include "tools/MemoryTools.h"
#include "tools/NoteTools.h"
#include "tools/PhotoSource.h"
#include "tools/PresentationTool.h"
#include "tools/ScreenTools.h"
#include "tools/TableTool.h"
#include "tools/WebReader.h"

#include <QJsonArray>

namespace ToolCatalogue {

QJsonObject text(const QString& description)
{
    // An empty description is left out rather than written as an empty key. That is how the bare
    // item type inside a list is made: text() gives only the type.
    QJsonObject schema{{"type", "string"}};
    if (!description.isEmpty())
        schema.insert("description", description);
    return schema;
}

QJsonObject boolean(const QString& description)
{
    // Unlike text() and list(), this writes the description even when it is empty.
    return {{"type", "boolean"}, {"description", description}};
}

QJsonObject choice(const QStringList& values, const QString& description)
{
    // The enum tells the model which values to send; it checks nothing here. The code that reads
    // the argument still has to cope with any other value.
    return {{"type", "string"}, {"enum", QJsonArray::fromStringList(values)}, {"description", description}};
}

QJsonObject list(const QJsonObject& items, const QString& description)
{
    // The items schema is nested whole, so a list of texts reads as type array with items of type
    // string. No length limit is written; a tool with one has to state it in its description.
    QJsonObject schema{{"type", "array"}, {"items", items}};
    if (!description.isEmpty())
        schema.insert("description", description);
    return schema;
}

QJsonObject fileNames()
{
    // The model is asked for names exactly as a listing shows them, because it has no other handle
    // on a file: no path or number is part of this schema.
    return list(text(), "Dosya adları, listelemede göründüğü gibi birebir.");
}

QJsonObject fileSource()
{
    // ToolArgs::fromDesktop reads this value and knows only "masaustu". The other choice, and
    // anything unexpected, counts as the belly, so renaming a value here means changing it there
    // too.
    return choice({"karin", "masaustu"}, "Dosyaların şu an nerede olduğu.");
}

namespace {

using K = Kind;

// Catalogue order: both engines offer the tools in this order.
struct Row {
    // The name is the key that ties a row to its entry and to its handler in attach.
    ToolName name;
    Kind kind;
};
// A new tool needs a row here, an entry in ownEntries or outputEntries, and a branch in attach.
// The kind has to match what attach builds: K::slow goes with Brain::Tool::slow, K::looking with
// Brain::Tool::looking, and K::text with the plain constructor. The two are written separately, so
// a change to one must be made to the other.
const Row kRows[] = {
    {ToolNames::masaustunu_listele, K::text}, {ToolNames::karni_listele, K::text}, {ToolNames::klasorle, K::text},
    {ToolNames::masaustunden_ye, K::text}, {ToolNames::masaustunun_hepsini_ye, K::text}, {ToolNames::tukur, K::text},
    {ToolNames::her_seyi_geri_koy, K::text}, {ToolNames::buluta_kopyala, K::text},
    {ToolNames::dosyalara_bak, K::looking}, {ToolNames::claude_da_ac, K::slow}, {ToolNames::rapor_ac, K::slow},
    {ToolNames::belge_olustur, K::slow}, {ToolNames::tablo_olustur, K::text}, {ToolNames::sunum_olustur, K::slow},
    {ToolNames::gorsel_uret, K::slow}, {ToolNames::notlara_yaz, K::text}, {ToolNames::google_docs_ac, K::text},
    {ToolNames::zamanli_is_ekle, K::text}, {ToolNames::zamanli_is_sil, K::text}, {ToolNames::adini_kaydet, K::text},
    {ToolNames::hatirla, K::text}, {ToolNames::unut, K::text}, {ToolNames::ekrana_bak, K::slow},
    {ToolNames::dosya_tasi, K::text}, {ToolNames::mod_kaydet, K::text}, {ToolNames::yeniden_adlandir, K::text},
    {ToolNames::dosyalari_ac, K::text}, {ToolNames::sayfa_oku, K::slow}, {ToolNames::adres_ac, K::text},
    {ToolNames::panoya_kopyala, K::text}, {ToolNames::disk_tara, K::slow}, {ToolNames::fiyat_bak, K::slow},
    {ToolNames::izleme_listesini_ayarla, K::text},
};

// The entries of the desk, belly, file, memory, schedule, screen and finance
// tools, without handlers.
QList<Entry> ownEntries()
{
    // Built once and shared by the entries below, so the tools that take file names describe them
    // to the model in the same words.
    const QJsonObject names = fileNames();
    const QJsonObject source = fileSource();
    const QJsonObject texts = list(text());
    QList<Entry> e;
    // Fields run in the order name, description, properties, required keys. The order of the
    // entries themselves has no effect, since make goes by kRows. Two empty braces mean a tool
    // without arguments.
    e.append({ToolNames::masaustunu_listele, "Masaüstündeki dosya ve klasörleri değişme zamanlarıyla listeler.", {}, {}});
    e.append({ToolNames::karni_listele, "Zumbakın karnındaki dosyaları, ne zaman yendikleri ve eski klasörleriyle listeler.", {},
              {}});
    e.append({ToolNames::klasorle,
              "Masaüstündeki adı verilen dosyaları masaüstünde bir klasöre taşır; klasör yoksa oluşturur. Hiçbir şey "
              "silinmez.",
              {{"names", names}, {"klasor", text("Klasörün adı, örn. Faturalar")}},
              {"klasor", "names"}});
    e.append({ToolNames::masaustunden_ye, "Masaüstündeki adı verilen dosyaları yer (karnına taşır).", {{"names", names}},
              {"names"}});
    // Takes no names, so the model cannot narrow it down; for chosen files it has to use
    // masaustunden_ye. The description therefore limits it to requests about the whole desktop.
    e.append({ToolNames::masaustunun_hepsini_ye,
              "Masaüstündeki her şeyi yer. Yalnızca kullanıcı masaüstünün tamamını toplamak isterse kullan.", {}, {}});
    e.append({ToolNames::tukur, "Karnındaki adı verilen dosyaları eski yerlerine geri verir.", {{"names", names}}, {"names"}});
    e.append({ToolNames::her_seyi_geri_koy,
              "Nomlet'in yaptığı her şeyi geri alır: karındaki bütün dosyaları eski yerine koyar, klasorle ve "
              "dosya_tasi ile yapılan taşımaları geri alır. Kullanıcı 'her şeyi eski haline getir', 'geri al', "
              "'dosyalarım nerede' derse kullan.",
              {},
              {}});
    // The folder is described but not among the required keys, which is how an optional argument
    // is expressed throughout these entries.
    e.append({ToolNames::buluta_kopyala,
              "Linux'ta sistemin bir bulut klasörü yok: bu araç hiçbir dosyayı buluta kopyalayamaz, yalnızca bunu "
              "söyler. Dosyalara dokunmaz.",
              {{"names", names},
               {"kaynak", source},
               {"klasor", text("İsteğe bağlı alt klasör adı, örn. Ekran Görüntüleri.")}},
              {"names", "kaynak"}});
    // The limit of six files is told to the model in words only; the schema itself would accept a
    // longer list.
    e.append({ToolNames::dosyalara_bak,
              "Dosyaların içine bakar: görselleri görmen için sana gönderir, PDF ve metin dosyalarının yazısını "
              "döndürür. Tek seferde en fazla altı dosya.",
              {{"names", names}, {"kaynak", source}},
              {"names", "kaynak"}});
    // The day is optional while the hour is required. The instruction has to make sense alone,
    // because it is handed over later, when the hour comes, and not in the conversation that set
    // it up.
    e.append({ToolNames::zamanli_is_ekle,
              "Belirli bir saatte kendiliğinden çalışacak bir iş kurar: her gün ya da haftanın bir günü. Aynı adda iş "
              "varsa günceller.",
              {{"ad", text("İşin kısa adı.")},
               {"talimat", text("Saat gelince zumbaka verilecek talimat; tek başına anlaşılır olmalı.")},
               {"saat", text("24 saatlik biçimde saat, örn. 09:00 ya da 18:30.")},
               {"gun", text("\"her gün\" ya da haftanın bir günü: pazartesi, salı, çarşamba, perşembe, cuma, cumartesi, "
                            "pazar.")}},
              {"ad", "talimat", "saat"}});
    e.append({ToolNames::zamanli_is_sil, "Adı verilen zamanlı işi kaldırır.", {{"ad", text("Kaldırılacak işin adı.")}}, {"ad"}});
    e.append({ToolNames::adini_kaydet,
              "Kullanıcının adını kaydeder (kullanıcı adını söyleyince). Sonraki konuşmalarda onu adıyla tanırsın.",
              {{"ad", text("Kullanıcının söylediği ad, örn. Ayşe.")}},
              {"ad"}});
    e.append({ToolNames::hatirla,
              "Kullanıcının kalıcı bir tercihini, kuralını ya da kendisi hakkında işe yarar bir bilgiyi hafızaya yazar; "
              "sonraki konuşmalarda da hatırlanır.",
              {{"not", text("Hatırlanacak şey; tek başına anlaşılır kısa bir cümle.")}},
              {"not"}});
    e.append({ToolNames::unut, "Hafızadan, içinde verilen ifade geçen notları siler.",
              {{"ifade", text("Silinecek notta geçen kelime ya da ifade.")}}, {"ifade"}});
    e.append({ToolNames::ekrana_bak,
              "Kullanıcının ekranının şu anki görüntüsünü alıp sana gösterir. Yalnızca kullanıcı ekranına bakmanı "
              "istediğinde kullan.",
              {},
              {}});
    // All three keys are required, the reason included, so a call made to this schema always says
    // why the file should move.
    e.append({ToolNames::dosya_tasi,
              "Ev klasöründeki bir dosyayı ya da klasörü başka bir klasöre taşır (örneğin İndirilenler'den "
              "Belgeler/Faturalar'a). Hedef klasör yoksa oluşturur. Hiçbir şeyin üstüne yazmaz, hiçbir şeyi silmez. "
              "Kullanıcıya gösterilip onayı alınır.",
              {{"kaynak", text("Taşınacak dosyanın yolu, örn. ~/Downloads/fatura.pdf")},
               {"hedef_klasor", text("Gideceği klasörün yolu, örn. ~/Documents/Faturalar")},
               {"neden", text("Neden taşıdığını anlatan kısa cümle.")}},
              {"kaynak", "hedef_klasor", "neden"}});
    e.append({ToolNames::mod_kaydet,
              "Tekrar kullanılacak bir işi mod olarak kaydeder. Mod, panelde tek tıkla çalışan bir düğme olur.",
              {{"ad", text("Kısa mod adı.")},
               {"talimat", text("Mod çalışınca zumbaka verilecek talimat; tek başına anlaşılır olmalı.")}},
              {"ad", "talimat"}});
    e.append({ToolNames::yeniden_adlandir,
              "Karnındaki bir dosyanın adını değiştirir; uzantı korunur. Tükürülünce yeni adıyla döner.",
              {{"eski", text("Dosyanın şimdiki adı.")}, {"yeni", text("Yeni ad, uzantısız.")}},
              {"eski", "yeni"}});
    e.append({ToolNames::dosyalari_ac,
              "Dosyaları bu bilgisayarda varsayılan uygulamalarıyla açar (görseli görüntüleyicide, PDF'i PDF "
              "okuyucuda vb.).",
              {{"names", names}, {"kaynak", source}},
              {"names", "kaynak"}});
    // The description carries rules for after the scan as well: the model is to report what was
    // found and point to the Disk section, not to delete or move anything itself.
    e.append({ToolNames::disk_tara,
              "Bilgisayarın diskinde neyin yer kapladığını tarar: İndirilenler, eski kurulum dosyaları, büyük videolar, "
              "kopya dosyalar, önbellekler, Çöp. Yalnızca bakar, hiçbir dosyaya dokunmaz. Kullanıcı yer açmak, diskin "
              "dolduğunu ya da bilgisayarın yavaşladığını söylerse kullan. Sonuçta hiçbir şeyi kendin silme ya da "
              "taşıma; kullanıcıya ne bulduğunu ve Bilgisayar sekmesindeki Disk bölümünü söyle.",
              {},
              {}});
    // The examples show the symbol forms the model has to produce, such as THYAO.IS for a share in
    // Istanbul. The limit of fifteen is again only in the words.
    e.append({ToolNames::fiyat_bak,
              "Hisse, endeks, döviz, kripto ve emtianın güncel fiyatını ve günlük değişimini getirir. Ücretsiz ve "
              "hızlıdır; fiyat sorulduğunda web araması yerine bunu kullan. Yahoo Finance sembolü ver: ABD hissesi "
              "AAPL, Borsa İstanbul hissesi THYAO.IS, BIST 100 XU100.IS, Bitcoin BTC-USD, dolar/TL USDTRY=X, euro/TL "
              "EURTRY=X, altın GC=F, S&P 500 ^GSPC. Bir seferde en fazla 15 sembol.",
              {{"semboller", texts}},
              {"semboller"}});
    // The call replaces the whole list. To add C to a list of A and B the model has to send A, B
    // and C; sending C alone would leave only C. The last sentence of the description is there for
    // that.
    e.append({ToolNames::izleme_listesini_ayarla,
              "Finans izleme listesini verilen şirket ya da hisse listesiyle değiştirir. Eklerken mevcut listeyi de "
              "dahil et.",
              {{"sirketler", texts}},
              {"sirketler"}});
    return e;
}

// The handler of an entry, holding its tools weakly.
Brain::Tool attach(const Entry& entry, const std::weak_ptr<DeskTools>& weak,
                   const std::weak_ptr<MemoryTools>& memory, const std::weak_ptr<FileTools>& weakFiles,
                   const OutwardTools& outward)
{
    // The branches are tried in turn by name and the first match returns. A name that none of them
    // knows reaches the last return, which answers with nothing, so a forgotten branch shows up as
    // a silent tool and not as an error.
    if (entry.name == ToolNames::sayfa_oku)
        return Brain::Tool::slow(entry.name, entry.description, entry.properties, entry.required,
                                 [web = outward.web](const QJsonObject& arguments, Brain::Reply reply) {
                                     const std::shared_ptr<WebReader> reader = web.lock();
                                     // A slow handler returns nothing to its caller; the answer
                                     // goes out only through reply. With the reader gone it still
                                     // replies, with an empty output, so the call is not left
                                     // waiting.
                                     if (!reader)
                                         return reply({});
                                     reader->read(arguments.value("url").toString(),
                                                  [reply](const QString& text) { reply({text, {}}); });
                                 });
    using NoteText = std::function<QString(NoteTools&, const QJsonObject&)>;
    // Built on the first call and shared by the later ones. The functions take the tools by
    // reference and hold no pointer of their own, so the table can live as long as the program
    // without keeping any tools alive.
    static const QHash<QString, NoteText> notes = {
        {ToolNames::notlara_yaz, [](NoteTools& n, const QJsonObject& a) { return n.writeNote(a); }},
        {ToolNames::panoya_kopyala, [](NoteTools& n, const QJsonObject& a) { return n.copy(a); }},
        {ToolNames::google_docs_ac, [](NoteTools& n, const QJsonObject& a) { return n.openDocs(a); }},
        {ToolNames::adres_ac, [](NoteTools& n, const QJsonObject& a) { return n.openAddress(a); }},
    };
    if (notes.contains(entry.name))
        return Brain::Tool(entry.name, entry.description, entry.properties, entry.required,
                           [weak = outward.notes, run = notes.value(entry.name)](const QJsonObject& arguments) {
                               // The locked pointer keeps the tools alive until run returns, even
                               // if their owner lets go of them meanwhile.
                               const std::shared_ptr<NoteTools> tools = weak.lock();
                               return tools ? run(*tools, arguments) : QString();
                           });
    using Later = std::function<void(ScreenTools&, const QJsonObject&, Brain::Reply)>;
    // These take the reply along because the result may come after the function has returned.
    // Looking at the screen and scanning the disk have no arguments, so what the model sent is
    // dropped.
    static const QHash<QString, Later> screen = {
        {ToolNames::ekrana_bak, [](ScreenTools& s, const QJsonObject&, Brain::Reply r) { s.lookAtScreen(std::move(r)); }},
        {ToolNames::fiyat_bak, [](ScreenTools& s, const QJsonObject& a, Brain::Reply r) { s.prices(a, std::move(r)); }},
        {ToolNames::disk_tara, [](ScreenTools& s, const QJsonObject&, Brain::Reply r) { s.scanDisk(std::move(r)); }},
    };
    if (screen.contains(entry.name))
        return Brain::Tool::slow(entry.name, entry.description, entry.properties, entry.required,
                                 [weak = outward.screen, run = screen.value(entry.name)](const QJsonObject& arguments,
                                                                                         Brain::Reply reply) {
                                     // The lock lasts only until run returns. It does not keep the
                                     // tools alive for work that is still going on after that.
                                     const std::shared_ptr<ScreenTools> tools = weak.lock();
                                     if (!tools)
                                         return reply({});
                                     run(*tools, arguments, std::move(reply));
                                 });
    // Also belongs to NoteTools, but it answers through reply, so it cannot sit in the notes
    // table, whose functions return their text.
    if (entry.name == ToolNames::claude_da_ac)
        return Brain::Tool::slow(entry.name, entry.description, entry.properties, entry.required,
                                 [weak = outward.notes](const QJsonObject& arguments, Brain::Reply reply) {
                                     const std::shared_ptr<NoteTools> tools = weak.lock();
                                     if (!tools)
                                         return reply({});
                                     tools->handOver(arguments, reply);
                                 });
    using Text = std::function<QString(DeskTools&, const QJsonObject&)>;
    // Consulted only near the end of attach, after the desk tools with a special form have been
    // picked out. The table tool is a plain function without an object, so it borrows the desktop
    // folder and the opener from the desk.
    static const QHash<QString, Text> texts = {
        {ToolNames::masaustunu_listele, [](DeskTools& d, const QJsonObject&) { return d.listDesktop(); }},
        {ToolNames::karni_listele, [](DeskTools& d, const QJsonObject&) { return d.listBelly(); }},
        {ToolNames::klasorle, [](DeskTools& d, const QJsonObject& a) { return d.sortIntoFolder(a); }},
        {ToolNames::masaustunden_ye, [](DeskTools& d, const QJsonObject& a) { return d.eatNamed(a); }},
        {ToolNames::masaustunun_hepsini_ye, [](DeskTools& d, const QJsonObject&) { return d.eatAll(); }},
        {ToolNames::tukur, [](DeskTools& d, const QJsonObject& a) { return d.spit(a); }},
        {ToolNames::her_seyi_geri_koy, [](DeskTools& d, const QJsonObject&) { return d.putEverythingBack(); }},
        {ToolNames::buluta_kopyala, [](DeskTools& d, const QJsonObject& a) { return d.copyToCloud(a); }},
        {ToolNames::tablo_olustur,
         [](DeskTools& d, const QJsonObject& a) { return TableTool::answer(a, d.files().desktopFolder(), d.opener()); }},
    };
    using Kept = std::function<QString(MemoryTools&, const QJsonObject&)>;
    // These functions all work on MemoryTools, though the names cover several things: scheduled
    // jobs, the user's name, notes, modes and the watch list.
    static const QHash<QString, Kept> kept = {
        {ToolNames::zamanli_is_ekle, [](MemoryTools& m, const QJsonObject& a) { return m.addJob(a); }},
        {ToolNames::zamanli_is_sil, [](MemoryTools& m, const QJsonObject& a) { return m.removeJob(a); }},
        {ToolNames::adini_kaydet, [](MemoryTools& m, const QJsonObject& a) { return m.saveName(a); }},
        {ToolNames::hatirla, [](MemoryTools& m, const QJsonObject& a) { return m.remember(a); }},
        {ToolNames::unut, [](MemoryTools& m, const QJsonObject& a) { return m.forget(a); }},
        {ToolNames::mod_kaydet, [](MemoryTools& m, const QJsonObject& a) { return m.saveMode(a); }},
        {ToolNames::izleme_listesini_ayarla, [](MemoryTools& m, const QJsonObject& a) { return m.setWatchList(a); }},
    };
    if (kept.contains(entry.name))
        return Brain::Tool(entry.name, entry.description, entry.properties, entry.required,
                           [memory, run = kept.value(entry.name)](const QJsonObject& arguments) {
                               const std::shared_ptr<MemoryTools> tools = memory.lock();
                               return tools ? run(*tools, arguments) : QString();
                           });
    using FileText = std::function<QString(FileTools&, const QJsonObject&)>;
    // These get their own weak pointer: FileTools is passed to make separately from the desk and
    // may be gone while the desk is still there.
    static const QHash<QString, FileText> fileTexts = {
        {ToolNames::dosya_tasi, [](FileTools& f, const QJsonObject& a) { return f.move(a); }},
        {ToolNames::yeniden_adlandir, [](FileTools& f, const QJsonObject& a) { return f.rename(a); }},
        {ToolNames::dosyalari_ac, [](FileTools& f, const QJsonObject& a) { return f.open(a); }},
    };
    if (fileTexts.contains(entry.name))
        return Brain::Tool(entry.name, entry.description, entry.properties, entry.required,
                           [weakFiles, run = fileTexts.value(entry.name),
                            gone = entry.name == ToolNames::yeniden_adlandir ? QStringLiteral("Eksik bilgi.")
                                                                                   : QString()](const QJsonObject& arguments) {
                               const std::shared_ptr<FileTools> files = weakFiles.lock();
                               return files ? run(*files, arguments) : gone;
                           });
    // The one tool whose handler returns a full BrainOutput at once, where the plain ones return a
    // text.
    if (entry.name == ToolNames::dosyalara_bak)
        return Brain::Tool::looking(entry.name, entry.description, entry.properties, entry.required,
                                    [weak](const QJsonObject& arguments) {
                                        const std::shared_ptr<DeskTools> desk = weak.lock();
                                        return desk ? desk->look(arguments) : BrainOutput{};
                                    });
    // The document is written once its stock photos are in.
    if (entry.name == ToolNames::belge_olustur)
        return Brain::Tool::slow(entry.name, entry.description, entry.properties, entry.required,
                                 [weak](const QJsonObject& arguments, Brain::Reply reply) {
                                     // The desk is not held while the photos load; it is looked up
                                     // once they are in. If it has gone by then, no document is
                                     // written and the answer is empty.
                                     DocumentTool::withPhotos(arguments, PhotoSource::current(),
                                                              [weak, reply](const QJsonObject& changed) {
                                         const std::shared_ptr<DeskTools> desk = weak.lock();
                                         reply({desk ? DocumentTool::answer(changed, *desk) : QString(), {}});
                                     });
                                 });
    if (entry.name == ToolNames::gorsel_uret)
        return Brain::Tool::slow(entry.name, entry.description, entry.properties, entry.required,
                                 [weak, ai = outward.ai](const QJsonObject& arguments, Brain::Reply reply) {
                                     // Passed as a function, not a value, so the desktop folder
                                     // and opener are looked up when draw asks for them. An empty
                                     // optional tells it that the desk has gone.
                                     const ImageTool::Where where = [weak]() -> std::optional<ImageTool::Desk> {
                                         const std::shared_ptr<DeskTools> desk = weak.lock();
                                         if (!desk)
                                             return std::nullopt;
                                         return ImageTool::Desk{desk->files().desktopFolder(), desk->opener()};
                                     };
                                     // The image address is worked out at each call from the
                                     // captured setting, not once when the catalogue is made.
                                     ImageTool::draw(arguments, AIServer::imageURL(ai), where,
                                                     [reply](const QString& text) { reply({text, {}}); });
                                 });
    if (entry.name == ToolNames::sunum_olustur)
        return Brain::Tool::slow(entry.name, entry.description, entry.properties, entry.required,
                                 [weak](const QJsonObject& arguments, Brain::Reply reply) {
                                     // Unlike the document tool, this needs the desk from the
                                     // start, because the context is made from it before any photo
                                     // is fetched. A missing desk is answered at once.
                                     const std::shared_ptr<DeskTools> desk = weak.lock();
                                     if (!desk) {
                                         reply({QString(), {}});
                                         return;
                                     }
                                     // The desk stays while the photos and the check run.
                                     PresentationTool::run(
                                         arguments, PresentationTool::context(*desk),
                                         [](const QStringList& phrases, Photos::Done done) {
                                             Photos::resolve(PhotoSource::current(), phrases, std::move(done));
                                         },
                                         [desk, reply](const QString& text) { reply({text, {}}); });
                                 });
    // The plain desk tools come last among the named ones. Of the names in kRows, only rapor_ac
    // gets past this test.
    if (texts.contains(entry.name))
        return Brain::Tool(entry.name, entry.description, entry.properties, entry.required,
                           [weak, run = texts.value(entry.name)](const QJsonObject& arguments) {
                               const std::shared_ptr<DeskTools> desk = weak.lock();
                               return desk ? run(*desk, arguments) : QString();
                           });
    // The report page is the chat's (ToolsModule::answerLater): until it
    // installs its work, an empty answer.
    return Brain::Tool::slow(entry.name, entry.description, entry.properties, entry.required,
                             [](const QJsonObject&, Brain::Reply reply) { reply({}); });
}

} // namespace

// Walks the same table as make, so position i in both lists is the same tool. Sorting or filtering
// one of them alone would break that match.
QList<Kind> kinds()
{
    QList<Kind> result;
    for (const Row& row : kRows)
        result << row.kind;
    return result;
}

QList<Brain::Tool> make(const std::weak_ptr<DeskTools>& desk, const std::weak_ptr<MemoryTools>& memory,
                        const std::weak_ptr<FileTools>& files, const OutwardTools& outward)
{
    QHash<QString, Entry> byName;
    // A name entered twice keeps its last entry, so one from outputEntries would replace one from
    // ownEntries. The hash has no useful order; the loop over kRows below restores it.
    for (const Entry& entry : ownEntries() + outputEntries())
        byName.insert(entry.name, entry);
    QList<Brain::Tool> tools;
    for (const Row& row : kRows) {
        // Stops a debug build when a row has no entry. Where asserts are compiled out, value()
        // would give a default Entry instead, and the tool would be offered without its name or
        // description.
        Q_ASSERT_X(byName.contains(row.name), "ToolCatalogue::make", row.name.view().data());
        tools << attach(byName.value(row.name), desk, memory, files, outward);
    }
    return tools;
}

} // namespace ToolCatalogue
