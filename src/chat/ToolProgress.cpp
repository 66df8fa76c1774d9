#include "chat/ToolProgress.h"

#include "base/Lang.h"
#include "chat/Chat.h"

#include <QHash>

#include <utility>

namespace {

const QHash<QString, std::pair<const char*, const char*>>& table()
{
    static const QHash<QString, std::pair<const char*, const char*>> rows{
        {"masaustunu_listele", {"Masaüstüne bakıyorum...", "Looking at the desktop..."}},
        {"karni_listele", {"Karnıma bakıyorum...", "Checking my belly..."}},
        {"dosyalara_bak", {"Dosyaların içine bakıyorum...", "Looking inside the files..."}},
        {"rapor_ac", {"Raporu hazırlayıp açıyorum...", "Preparing the report..."}},
        {"buluta_kopyala", {"Buluta koyuyorum...", "Copying to the cloud..."}},
        {"masaustunden_ye", {"Yiyorum...", "Eating..."}},
        {"tukur", {"Geri veriyorum...", "Giving it back..."}},
        {"yeniden_adlandir", {"Ad veriyorum...", "Renaming..."}},
        {"komut_calistir", {"Komut çalıştırıyorum...", "Running a command..."}},
        {"applescript_calistir", {"Bir uygulamayı yönetiyorum...", "Controlling an app..."}},
        {"klasoru_listele", {"Klasöre bakıyorum...", "Looking in the folder..."}},
        {"dosya_oku", {"Dosyayı okuyorum...", "Reading the file..."}},
        {"dosya_yaz", {"Dosya yazıyorum...", "Writing a file..."}},
        {"claude_da_ac", {"Claude'u açıyorum...", "Opening Claude..."}},
        {"dosyalari_ac", {"Açıyorum...", "Opening..."}},
        {"adres_ac", {"Tarayıcıda açıyorum...", "Opening in the browser..."}},
        {"sunum_olustur", {"Sunumu hazırlıyorum...", "Making the slides..."}},
        {"belge_olustur", {"Belgeyi hazırlıyorum...", "Making the document..."}},
        {"notlara_yaz", {"Notlar'a yazıyorum...", "Writing to Notes..."}},
        {"google_docs_ac", {"Google Docs'u açıyorum...", "Opening Google Docs..."}},
        {"gorsel_uret", {"Resmi çiziyorum...", "Drawing the picture..."}},
        {"sayfa_oku", {"Sayfayı okuyorum...", "Reading the page..."}},
        {"tablo_olustur", {"Tabloyu hazırlıyorum...", "Making the spreadsheet..."}},
        {"fiyat_bak", {"Fiyatlara bakıyorum...", "Checking prices..."}},
        {"web_search", {"Web'de arıyorum...", "Searching the web..."}},
    };
    return rows;
}

} // namespace

QString ToolProgress::text(const QString& tool)
{
    const auto row = table().constFind(tool);
    if (row == table().cend())
        return L("Çalışıyorum...", "Working...");
    return L(QString::fromUtf8(row->first), QString::fromUtf8(row->second));
}

const QSet<QString>& ToolProgress::outputTools()
{
    static const QSet<QString> tools{"rapor_ac",     "belge_olustur", "sunum_olustur",  "notlara_yaz", "google_docs_ac",
                                     "gorsel_uret",  "panoya_kopyala", "dosya_yaz",     "claude_da_ac", "adres_ac"};
    return tools;
}

void ToolProgress::show(Chat& chat, const QString& tool)
{
    const QString status = text(tool);
    chat.setStatus(status);
    const QString step = QString(status).remove(QLatin1String("..."));
    QStringList steps = chat.steps();
    if (steps.isEmpty() || steps.last() != step)
        steps.append(step);
    while (steps.size() > kMaxSteps)
        steps.removeFirst();
    chat.setSteps(steps);
}
