/*
 * Puts a bash script and a read-me into the cloud belly folder, so that eaten files can be taken
 * back without the program. writeRescueKit drives it: rescueScript fills the template's slots with
 * the words from scriptWords, readMe gives the text in the current language, and either one is
 * written only when differs finds the copy on disk unlike it. The local belly's path is written
 * into the script, which lies in the other belly. A missing template costs only the script; the
 * read-me is still written.
 */
#include "Store.h"

#include "base/Lang.h"
#include "base/Monster.h"
#include "platform/AtomicFile.h"
#include "platform/Paths.h"
#include "platform/RegularFile.h"

#include <QLocale>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

namespace {

// The script's template ships as a resource, where shellcheck reads it too.
// It runs with /bin/bash and coreutils and procps only. Every value the store
// writes into it is single-quoted, so a home folder named like a$(x)`b"c
// stays plain text.
QString scriptTemplate()
{
    // Read once per process and kept. A failed read is kept too, as an empty string, until the
    // program restarts.
    static const QString text = [] {
        const QString resources = Paths::resourceDir();
        // Without this check the path would start at the file system root: /kurtarma/geri-koy.sh.
        if (resources.isEmpty())
            return QString();
        const RegularFile::Contents in = RegularFile::read(resources + "/kurtarma/geri-koy.sh", 1024 * 1024);
        QString read = in.ok ? QString::fromUtf8(in.bytes) : QString();
        // The script ends with its last line and no line feed after it.
        while (read.endsWith('\n'))
            read.chop(1);
        return read;
    }();
    return text;
}

// Inside single quotes the shell expands nothing, so only the quote itself needs care: close,
// escaped quote, reopen. The replace comes before the outer quotes go on, or those would be
// escaped too. Example: a'b becomes 'a'\''b', and an empty value becomes '', still one word.
QString shellQuote(const QString& value)
{
    QString quoted = value;
    quoted.replace('\'', QStringLiteral("'\\''"));
    return '\'' + quoted + '\'';
}

QString readMe()
{
    // The heading is upper-cased by Turkish rules, where i becomes İ; the default rules would give
    // I.
    return L({QLocale(QLocale::Turkish).toUpper("BU KLASÖR " + Monster::withSuffix(Monster::productName, Monster::Suffix::genitive) + " KARNI"),
              "",
              "Nomlet hiçbir dosyayı silmez. Yediği her dosya bu klasörde (ya da ~/.local/share/Munchery/Karin içinde) durur.",
              "Her dosyanın yanında, eski yerini yazan gizli bir not vardır.",
              "",
              "Dosyalarını geri almak için:",
              "1. En kolayı: " + Monster::withSuffix(Monster::productName, Monster::Suffix::genitive) + " menüsünden \"Her şeyi eski yerine koy\".",
              "2. Nomlet açılmıyorsa ya da silindiyse: bu klasördeki \"Nomlet - Her Şeyi Geri Koy\" dosyasını çalıştır.",
              "   (Dosya yöneticisinde sağ tık › Program olarak çalıştır; ya da uçbirimde: bash \"Nomlet - Her Şeyi Geri Koy.command\".) Her dosya eski yerine döner, hiçbir şey silinmez.",
              "   Eski yerinde aynı adda bir dosya varsa ikisi de korunur, gelen dosyanın adına sayı eklenir.",
              "3. İstersen bu klasördeki dosyaları elle de sürükleyip istediğin yere koyabilirsin.",
              "",
              "Öneri: Her bilgisayarda düzenli yedek açık olsun (örneğin Yedekler uygulaması, Déjà Dup)."},
             {"THIS FOLDER IS NOMLET'S BELLY",
              "",
              "Nomlet never deletes files. Every file it eats is kept in this folder (or in ~/.local/share/Munchery/Karin).",
              "Next to each file there is a hidden note with its original location.",
              "",
              "To get your files back:",
              "1. Easiest: choose \"Put everything back\" from Nomlet's menu.",
              "2. If Nomlet won't open or was deleted: run \"Nomlet - Put Everything Back\" in this folder.",
              "   (In the file manager: right-click › Run as a Program; or in a terminal: bash \"Nomlet - Put Everything Back.command\".) Every file returns to its place; nothing is deleted.",
              "   If a file with the same name is already there, both are kept and the returning file gets a number added.",
              "3. You can also drag the files out of this folder by hand.",
              "",
              "Tip: keep regular backups on (for example the Backups app, Déjà Dup)."})
        .join('\n');
}

// A missing or unreadable file counts as different, so it gets written; equal bytes leave the file
// and its modification time alone.
bool differs(const QString& path, const QByteArray& bytes)
{
    const AtomicFile::Contents now = AtomicFile::read(path, 1024 * 1024);
    return !now.ok || now.bytes != bytes;
}

void writeWhole(const QString& path, const QByteArray& bytes)
{
    (void)AtomicFile::write(path, bytes); // the next start tries again
}


// The script's own lines in the language of the moment, each a quoted shell
// word; the two comment lines are kept to one line each.
QHash<QString, QString> scriptWords(const QString& localBelly)
{
    // These values stand unquoted in comment lines of the script: a line feed in one would end the
    // comment and leave the rest to run as a command.
    const auto line = [](QString text) { return text.replace('\n', ' ').replace('\r', ' '); };
    // Keys are slot names without the outer underscores: LOCAL fills __LOCAL__. T_DONE brings in
    // __MOVED__ and __FAILED__, which stay in the finished script because inserted text is not
    // scanned again.
    return {
        {"LOCAL", shellQuote(localBelly)},
        {"T_TITLE", line(L("Nomlet kurtarma: karındaki her dosyayı eski yerine koyar ve " + Monster::withSuffix(Monster::productName, Monster::Suffix::genitive) + " taşımalarını geri alır.",
                           "Nomlet rescue: puts every file in the belly back where it was and undoes Nomlet's moves."))},
        {"T_PROMISE", line(L("Hiçbir dosya silinmez; hiçbir dosyanın üstüne yazılmaz.",
                             "No file is deleted; no file is written over."))},
        {"T_NO_HOME", shellQuote(L("HOME tanımlı değil; ev klasörü bilinmeden hiçbir şey taşınmaz.",
                                   "HOME is not set; nothing is moved without knowing the home folder."))},
        {"T_ENTER", shellQuote(L("Kapatmak için Enter'a bas...", "Press Enter to close..."))},
        {"T_QUIT_FIRST", shellQuote(L("Önce " + Monster::withSuffix(Monster::productName, Monster::Suffix::accusative) + " kapat (sistem tepsisindeki simge › Çık), sonra bu dosyayı yeniden aç.",
                                      "Quit Nomlet first (the icon in the system tray › Quit), then open this file again."))},
        {"T_HALF_GONE", shellQuote(L("Yarım kopya kaldırıldı, aslı yerinde: ", "Half copy removed, the original is in place: "))},
        {"T_HALF_KEPT", shellQuote(L("YARIM KOPYA, dokunulmadı: ", "HALF COPY, left untouched: "))},
        {"T_BACK", shellQuote(L("Geri kondu: ", "Put back: "))},
        {"T_FAILED", shellQuote(L("TAŞINAMADI: ", "COULD NOT MOVE: "))},
        {"T_VISIBLE", shellQuote(L("Görünür yapıldı: ", "Made visible: "))},
        {"T_OLD_PLACE", shellQuote(L("Eski yerine kondu: ", "Back in its old place: "))},
        {"T_LOG_KEPT", shellQuote(L("Taşıma kaydı güncellenemedi; eski hâli olduğu gibi duruyor.",
                                    "The move log could not be updated; it stays as it was."))},
        {"T_DONE", shellQuote(L("Bitti. Karından geri konan: \\(moved), taşınamayan: \\(failed).",
                                "Done. Put back from the belly: \\(moved), could not move: \\(failed).",
                                {QStringLiteral("__MOVED__"), QStringLiteral("__FAILED__")}))},
        {"T_NOTHING_DELETED", shellQuote(L("Hiçbir dosya silinmedi.", "No file was deleted."))},
    };
}

} // namespace

QString Store::rescueScript(const QString& localBelly)
{
    // One pass, so that nothing filled in is read as a slot again.
    const QHash<QString, QString> words = scriptWords(localBelly);
    // The match is greedy and the name may hold underscores, so two slots need some other
    // character between them: __A____B__ would be read as the single name A____B.
    static const QRegularExpression slot(QStringLiteral("__([A-Z_]+)__"));
    const QString text = scriptTemplate();
    // An empty result tells writeRescueKit that there is no template, so it keeps the script
    // already on disk.
    if (text.isEmpty())
        return QString();
    QString out;
    qsizetype at = 0;
    for (auto it = slot.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const auto word = words.constFind(m.captured(1));
        // An unknown name stays as written: at does not move, so the next piece copied includes
        // it.
        if (word == words.constEnd())
            continue;
        // Example: in X=__LOCAL__; the match spans 2 to 11. X= is copied, then the quoted path,
        // and the final append resumes at 11 with the semicolon.
        out += QStringView(text).mid(at, m.capturedStart() - at);
        out += *word;
        at = m.capturedEnd();
    }
    out += QStringView(text).mid(at);
    return out;
}

// The name follows the current language, so after a language change the script is written under
// the other name and the earlier file is not touched here.
QString Store::rescueScriptPath() const
{
    return m_cloud + '/' + L("Nomlet - Her Şeyi Geri Koy.command", "Nomlet - Put Everything Back.command");
}

QString Store::rescueReadMePath() const
{
    return m_cloud + '/' + L("BENİ OKU - Dosyalarını geri almak.txt", "READ ME - Getting your files back.txt");
}

void Store::writeRescueKit()
{
    // startUp makes this folder before calling; if it is gone by now, nothing is written and no
    // folder is made.
    if (!QFileInfo(m_cloud).isDir())
        return;
    const QByteArray script = rescueScript(m_belly).toUtf8();
    const QString scriptPath = rescueScriptPath();
    if (script.isEmpty())
        log("kurtarma betigi sablonu bulunamadi: " + Paths::resourceDir());
    else if (differs(scriptPath, script))
        writeWhole(scriptPath, script);
    // Mode 0755, set on each call and not only after a write: an unchanged script that lost its
    // execute bit gets it back, and writeWhole passes no mode of its own.
    QFile::setPermissions(scriptPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                          | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                          | QFileDevice::ExeOther);
    const QByteArray text = readMe().toUtf8();
    const QString readMePath = rescueReadMePath();
    if (differs(readMePath, text))
        writeWhole(readMePath, text);
}
