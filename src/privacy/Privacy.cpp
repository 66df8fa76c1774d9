// The privacy shield: settings, tokens, verdicts, masking and filtering.

#include "Privacy.h"

#include "base/Lang.h"
#include "platform/Defaults.h"
#include "platform/Prompter.h"
#include "privacy/ImageLoader.h"
#include "privacy/PdfText.h"
#include "privacy/TextRecognizer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QMutexLocker>
#include <QStringDecoder>

#include <algorithm>

#include <sys/stat.h>

namespace {

const QStringList& imageExtensions()
{
    // Lower case and without the dot, since judgeContent() compares them with a lower-cased
    // suffix.
    static const QStringList list = {"png", "jpg", "jpeg", "heic", "gif", "webp", "tiff", "bmp"};
    return list;
}

QString lastComponent(const QString& path)
{
    return QFileInfo(path).fileName();
}

// Modification time to the nanosecond; a file rewritten within the same
// millisecond must not keep its old verdict.
qint64 modificationStamp(const struct stat& st)
{
    return qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
}

// The canonical form of a path (symbolic links resolved), also for a file
// that does not exist yet: its folder is resolved instead. Empty when not
// even the folder exists.
QString canonical(const QString& path)
{
    const QFileInfo info(path);
    const QString resolved = info.canonicalFilePath();
    if (!resolved.isEmpty())
        return resolved;
    // For a new file n.txt in a folder that links to /srv/x this gives /srv/x/n.txt, so a file
    // about to be written is judged by where it will land.
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? QString() : QDir(folder).filePath(info.fileName());
}

bool codePointLess(const QString& a, const QString& b)
{
    // Compared by code point: in UTF-16 a character above U+FFFF starts with a surrogate (0xD800
    // and up) and would sort before U+E000 to U+FFFF.
    return a.toUcs4() < b.toUcs4();
}

std::optional<Privacy::Finding> textFinding(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    // Bytes that are not valid UTF-8 are read again as Latin-1, which has a character for each
    // byte and cannot fail, so ASCII digits and words still reach the detectors.
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    return Privacy::sensitiveFinding(text);
}

} // namespace

Privacy::Privacy(Defaults* settings)
    : m_defaults(settings)
{
    // The pointer must not be null: settings() dereferences it without a check of its own.
    Q_ASSERT(m_defaults);
}

Defaults& Privacy::settings() const
{
    return *m_defaults;
}

QString Privacy::standardized(const QString& path)
{
    if (path.isEmpty())
        return path;
    // Relative paths are taken from the working directory and "..", "." and doubled slashes are
    // folded (/a/b/../c becomes /a/c), but links are not followed. Tokens and new unlocks are
    // keyed by this form.
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// ---- settings -------------------------------------------------------------

bool Privacy::enabled() const
{
    return enabledSetting.read(settings());
}

void Privacy::setEnabled(bool on)
{
    enabledSetting.write(settings(), on);
}

QStringList Privacy::folders() const
{
    return foldersSetting.read(settings());
}

void Privacy::setFolders(const QStringList& folders)
{
    QStringList list = folders;
    // Sorting has to come first, as std::unique drops only equal neighbours.
    std::sort(list.begin(), list.end(), codePointLess);
    list.erase(std::unique(list.begin(), list.end()), list.end());
    foldersSetting.write(settings(), list);
}

// Maps each unlocked path to the time it was unlocked, in seconds since the epoch. Nothing stored
// gives an empty map, so nothing is unlocked.
QMap<QString, double> Privacy::unlocked() const
{
    QMap<QString, double> map;
    const std::optional<QJsonObject> stored = unlockedSetting.find(settings());
    if (!stored)
        return map;
    for (auto it = stored->begin(); it != stored->end(); ++it) {
        // An entry whose value is not a number is skipped, so a damaged setting leaves its file
        // locked.
        if (it.value().isDouble())
            map.insert(it.key(), it.value().toDouble());
    }
    return map;
}

void Privacy::setUnlocked(const QMap<QString, double>& unlocked)
{
    QJsonObject object;
    for (auto it = unlocked.begin(); it != unlocked.end(); ++it)
        object.insert(it.key(), it.value());
    unlockedSetting.write(settings(), object);
}

Privacy::OriginalLookup Privacy::originalFor() const
{
    // Hands out a copy made under the lock, so paths() runs the callback with the lock released
    // and setOriginalFor() can replace it meanwhile.
    QMutexLocker locker(&m_lookupLock);
    return m_originalFor;
}

void Privacy::setOriginalFor(OriginalLookup lookup)
{
    QMutexLocker locker(&m_lookupLock);
    m_originalFor = std::move(lookup);
}

// ---- policy ---------------------------------------------------------------

QStringList Privacy::paths(const QString& path) const
{
    // The standardized path comes first and is always there; the lookup is asked with that form,
    // and its answer is added only when it differs.
    QStringList result{standardized(path)};
    if (const OriginalLookup lookup = originalFor()) {
        const std::optional<QString> original = lookup(result.first());
        if (original && *original != result.first())
            result << *original;
    }
    return result;
}

bool Privacy::isUnlocked(const QString& path) const
{
    const QMap<QString, double> map = unlocked();
    // An unlock of either the path itself or the original it stands for is enough.
    for (const QString& p : paths(path)) {
        if (map.contains(p))
            return true;
    }
    return false;
}

bool Privacy::inProtectedFolder(const QString& path) const
{
    const QStringList protectedFolders = folders();
    if (protectedFolders.isEmpty())
        return false;

    // A symbolic link into a protected folder is protected too: compare the
    // resolved forms of both sides as well as the written ones.
    QStringList candidates = paths(path);
    // Walks a copy, because the loop appends to candidates.
    for (const QString& p : QStringList(candidates)) {
        const QString resolved = canonical(p);
        if (!resolved.isEmpty() && !candidates.contains(resolved))
            candidates << resolved;
    }
    const auto covers = [](const QString& folder, const QString& p) {
        // The closing slash keeps /home/a/Bank from covering /home/a/Bank2/x; the folder itself is
        // matched by the equality instead.
        const QString prefix = folder.endsWith('/') ? folder : folder + '/';
        return p == folder || p.startsWith(prefix);
    };
    for (const QString& p : candidates) {
        for (const QString& folder : protectedFolders) {
            if (covers(folder, p))
                return true;
            QString resolved = canonical(folder);
            // An empty form means the folder does not resolve, and an equal one was already
            // compared above.
            if (resolved.isEmpty() || resolved == folder)
                continue;
            // A folder written with a closing slash covers what lies inside it but not the bare
            // folder path; the resolved form keeps the slash so that both match alike.
            if (folder.endsWith('/') && !resolved.endsWith('/'))
                resolved += '/';
            if (covers(resolved, p))
                return true;
        }
    }
    return false;
}

// Judges by place and name alone and never reads the file's content. An unlock outranks both
// tests.
bool Privacy::hiddenByName(const QString& path) const
{
    if (!enabled() || isUnlocked(path))
        return false;
    if (inProtectedFolder(path))
        return true;
    return sensitiveName(lastComponent(standardized(path)));
}

// Nothing means the file may be used. The checks run from cheap to costly: the content, which may
// need a whole decode and text recognition, comes last and only when asked for.
std::optional<QString> Privacy::blockReason(const QString& path, bool checkContent)
{
    if (!enabled() || isUnlocked(path))
        return std::nullopt;
    if (inProtectedFolder(path))
        return L("korunan bir klasörde", "it's in a protected folder");
    if (sensitiveName(lastComponent(standardized(path))))
        return L("adı hassas görünüyor", "its name looks sensitive");
    if (checkContent) {
        if (const std::optional<QString> reason = contentReason(path))
            return L("içinde \\(reason) var", "it contains \\(reason)", {*reason});
    }
    return std::nullopt;
}

// Remembers a verdict per path together with the file's modification time, and judges again once
// that time differs. An uncheckable verdict is kept in the same way.
std::optional<QString> Privacy::contentReason(const QString& path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt; // nothing there to send
    if (S_ISDIR(st.st_mode))
        return std::nullopt;
    // Taken before the content is read: a file changed during the judging then has a newer time
    // than its stored verdict and is judged again at the next call.
    const qint64 stamp = modificationStamp(st);

    std::optional<Finding> finding;
    bool cached = false;
    {
        QMutexLocker locker(&m_lock);
        const auto it = m_contentCache.constFind(path);
        cached = it != m_contentCache.constEnd() && it->modified == stamp;
        if (cached)
            finding = it->finding;
    }
    if (!cached) {
        // Runs without the lock, since reading and recognition can be slow and token() and
        // pathForToken() need the same lock. Two threads may judge one file at once; the later
        // insert replaces the earlier.
        finding = judgeContent(path);
        QMutexLocker locker(&m_lock);
        m_contentCache.insert(path, Verdict{stamp, finding});
    }
    // The cache holds the finding, not its words, so the wording is made afresh at each call.
    return finding ? std::optional<QString>(wording(*finding)) : std::nullopt;
}

// The suffix picks the way: pictures through text recognition, PDFs by their text and then their
// page pictures, all else as plain text. An empty result means that nothing sensitive was found in
// what was read.
std::optional<Privacy::Finding> Privacy::judgeContent(const QString& path) const
{
    // What cannot be looked at is treated as private. Only regular files
    // are read: a FIFO or device named like a document would block the
    // reader or never end.
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return Finding::uncheckable;

    const QString extension = QFileInfo(path).suffix().toLower();
    if (imageExtensions().contains(extension)) {
        const QImage image = ImageLoader::fromFile(path);
        if (image.isNull())
            return Finding::uncheckable;
        // No value is a failed recognition, which counts as uncheckable; an empty string is a
        // picture without text and goes on to the detectors.
        const std::optional<QString> text = TextRecognizer::tryRecognize(image);
        if (!text)
            return Finding::uncheckable;
        return sensitiveFinding(*text);
    }

    if (extension == QLatin1String("pdf")) {
        const std::unique_ptr<PdfText> pdf = PdfText::open(path);
        // Every PDF has a page; one whose page tree gives none is broken.
        if (!pdf || pdf->pageCount() == 0)
            return Finding::uncheckable;
        const int pages = std::min(pdf->pageCount(), kMaxPdfTextPages);
        QString text;
        // Set once a page cannot be read. It matters only when no finding turns up, because a
        // definite finding says more than uncheckable.
        bool missed = false;
        for (int i = 0; i < pages; ++i) {
            const std::optional<QString> pageText = pdf->pageText(i);
            missed = missed || !pageText;
            // The line break keeps digits at the end of one page from running into those at the
            // start of the next.
            text += pageText.value_or(QString()) + '\n';
        }
        if (const std::optional<Finding> finding = sensitiveFinding(text))
            return finding;
        // Trimmed because of the line breaks added above: five blank pages give five characters
        // untrimmed but none here, and so go on to the scan.
        if (text.trimmed().size() >= kScannedTextMinimum)
            return missed ? std::optional<Finding>(Finding::uncheckable) : std::nullopt;
        // Too little text: a scan. Read the first pages' pictures.
        for (int i = 0; i < std::min(pdf->pageCount(), kMaxPdfScannedPages); ++i) {
            const QImage page = pdf->renderPage(i, QSizeF(1600, 2200));
            const std::optional<QString> seen = page.isNull() ? std::nullopt : TextRecognizer::tryRecognize(page);
            if (!seen) {
                // Goes on to the next page, which may still hold a definite finding.
                missed = true;
                continue;
            }
            if (const std::optional<Finding> finding = sensitiveFinding(*seen))
                return finding;
        }
        // A page missed in the text pass counts here too, even if its picture was read.
        return missed ? std::optional<Finding>(Finding::uncheckable) : std::nullopt;
    }

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Finding::uncheckable;
    // The cap bounds the memory a huge file can take; the verdict rests on these first bytes.
    const QByteArray bytes = file.read(kMaxTextBytes);
    file.close();
    return textFinding(bytes);
}

// ---- tokens and names -----------------------------------------------------

QString Privacy::token(const QString& path)
{
    const QString p = standardized(path);
    // Held from the search through both inserts, so two threads cannot give one path two tokens
    // and the two maps stay each other's inverse.
    QMutexLocker locker(&m_lock);
    const auto it = m_tokenByPath.constFind(p);
    // A token once made keeps its wording, even if the language changes later.
    if (it != m_tokenByPath.constEnd())
        return *it;
    // The first path gets 1, the next 2. The numbers stay unique only as long as no entry is taken
    // out of the map.
    const QString n = QString::number(m_tokenByPath.size() + 1);
    // Tokens are never translated: isToken() must know every one of them.
    const QString made = Lang::current() == QLatin1String("tr") ? "[gizli dosya " + n + ']'
                                                                : "[private file " + n + ']';
    m_tokenByPath.insert(p, made);
    m_pathByToken.insert(made, p);
    return made;
}

std::optional<QString> Privacy::pathForToken(const QString& token) const
{
    qsizetype from = 0;
    qsizetype to = token.size();
    // Only spaces and tabs at the ends are forgiven: "  [private file 2]\t" has 19 characters,
    // from stops at 2 and to at 18, and the 16 between must match a token exactly.
    while (from < to && (token.at(from) == ' ' || token.at(from) == '\t'))
        ++from;
    while (to > from && (token.at(to - 1) == ' ' || token.at(to - 1) == '\t'))
        --to;
    QMutexLocker locker(&m_lock);
    const auto it = m_pathByToken.constFind(token.mid(from, to - from));
    if (it == m_pathByToken.constEnd())
        return std::nullopt;
    return *it;
}

bool Privacy::isToken(const QString& text)
{
    // Looks at the opening words only, so a token that was never handed out passes as well;
    // pathForToken() tells whether one is known.
    return text.startsWith(QLatin1String("[gizli dosya")) || text.startsWith(QLatin1String("[private file"));
}

QString Privacy::displayName(const QString& path)
{
    // The same tests as in hiddenByName(): the content is not judged, so asking for a name does
    // not read the file.
    if (enabled() && !isUnlocked(path)
        && (inProtectedFolder(path) || sensitiveName(lastComponent(standardized(path)))))
        return token(path);
    return lastComponent(standardized(path));
}

QString Privacy::refusal(const QString& path, const QString& reason)
{
    // Goes through displayName() so that a refusal names a hidden file by its token instead of its
    // real name.
    const QString name = displayName(path);
    return L("\\(name) hassas görünüyor (\\(reason)); içine bakmıyorum ve yapay zekâya göndermiyorum. "
             "Kullanıcı isterse kendisi açabilir ya da Gizli dosyalar ekranından kilidini açabilir.",
             "\\(name) looks private (\\(reason)); I won't look inside or send it to the AI. "
             "The user can open it themselves or unlock it in Private files.",
             {name, reason});
}

// ---- what leaves the computer ---------------------------------------------

QString Privacy::maskLog(const QString& text) const
{
    // Read once for the whole log. The masking does not ask enabled(), so it also runs while the
    // shield is off.
    const QStringList protectedFolders = folders();
    QStringList lines = text.split('\n');
    for (QString& line : lines) {
        // The name test gets the whole line, as a log line does not say where a file name begins
        // or ends.
        bool aboutPrivate = sensitiveName(line);
        for (const QString& folder : protectedFolders) {
            if (aboutPrivate)
                break;
            aboutPrivate = line.contains(folder);
        }
        // A line about a private file is replaced whole, the others only where redact() finds
        // something; the number of lines stays the same.
        line = aboutPrivate ? L("[gizli dosyayla ilgili satır]", "[line about a private file]") : redact(line);
    }
    return lines.join('\n');
}

BrainOutput Privacy::filter(const BrainOutput& output)
{
    if (!enabled())
        return output;
    BrainOutput result;
    result.text = redact(output.text);
    int shown = 0;
    int unchecked = 0;
    for (const BrainOutput::Image& image : output.images) {
        // A picture that cannot be decoded or read is not sent: what the
        // shield cannot check it does not let through.
        const auto decoded = QByteArray::fromBase64Encoding(image.base64.toLatin1(),
                                                            QByteArray::AbortOnBase64DecodingErrors);
        // Stays empty if the base64, the picture or the recognition fails, and all three then
        // count as unchecked. A picture without any text has an empty string here and is sent.
        std::optional<QString> text;
        if (decoded) {
            const QImage picture = ImageLoader::fromData(*decoded);
            if (!picture.isNull())
                text = TextRecognizer::tryRecognize(picture);
        }
        if (!text)
            ++unchecked;
        else if (sensitiveFinding(*text))
            ++shown;
        else
            result.images << image;
    }
    // The notices are added after the text was redacted and give only counts, so the model can
    // tell the user why pictures are absent.
    if (shown > 0) {
        result.text += '\n'
                       + L("Gizlilik kalkanı: \\(n) görselde kart, IBAN, kimlik ya da pasaport bilgisi görüldüğü "
                           "için gönderilmedi. Kullanıcıya bunu söyle.",
                           "Privacy shield: \\(n) image(s) showed card, IBAN, ID or passport details and were not "
                           "sent. Tell the user.",
                           {QString::number(shown)});
    }
    if (unchecked > 0) {
        result.text += '\n'
                       + L("Gizlilik kalkanı: \\(n) görsel denetlenemediği için gönderilmedi. "
                           "Kullanıcıya bunu söyle.",
                           "Privacy shield: \\(n) image(s) could not be checked and were not sent. Tell the user.",
                           {QString::number(unchecked)});
    }
    return result;
}

// ---- unlocking ------------------------------------------------------------

bool Privacy::unlockWithConfirmation(const QString& path, Prompter& prompter)
{
    Prompter::Alert first;
    first.style = Prompter::Alert::Style::Warning;
    first.message = L("Bu dosyanın kilidi açılsın mı?", "Unlock this file?");
    // This is shown to the user, so it carries the real file name and not a token.
    first.informative = L("\"\\(name)\" hassas görünüyor (banka, kart, kimlik ya da pasaport bilgisi olabilir). "
                          "Kilidini açarsan içeriği yapay zekâ servisine (Anthropic) gönderilebilir.",
                          "\"\\(name)\" looks private (it may hold bank, card, ID or passport details). "
                          "If you unlock it, its content may be sent to the AI service (Anthropic).",
                          {lastComponent(standardized(path))});
    first.buttons = QStringList{L("Vazgeç", "Cancel"), L("Devam", "Continue")};
    // Cancel stands first in both alerts and escape is 0 in both; a change to the button order has
    // to keep them in step.
    first.escape = 0;

    Prompter::Alert second;
    second.style = Prompter::Alert::Style::Critical;
    second.message = L("Emin misin?", "Are you sure?");
    second.informative = L("Bu dosyanın gönderilmesine kendi isteğinle izin veriyorsun ve sorumluluğu kabul "
                           "ediyorsun. Kilidi istediğin zaman Gizli dosyalar ekranından geri kapatabilirsin.",
                           "You are allowing this file to be sent of your own choice and you accept "
                           "responsibility for it. You can lock it again anytime in Private files.");
    second.buttons = QStringList{L("Vazgeç", "Cancel"), L("Kabul ediyorum, kilidi aç", "I accept, unlock")};
    second.escape = 0;
    // Nothing is stored before both questions are accepted.
    if (!confirmTwice(prompter, first, second))
        return false;

    // Read only now, so that an unlock stored while the questions were open is not overwritten
    // with an older map.
    QMap<QString, double> map = unlocked();
    // Milliseconds to seconds with a fraction: 1500 becomes 1.5.
    map.insert(standardized(path), QDateTime::currentMSecsSinceEpoch() / 1000.0);
    setUnlocked(map);
    return true;
}

// Expects the path as unlocked() lists it, since it is looked up as given, without standardizing.
void Privacy::relock(const QString& path)
{
    QMap<QString, double> map = unlocked();
    // The setting is written only when an entry was really removed.
    if (map.remove(path) > 0)
        setUnlocked(map);
}
