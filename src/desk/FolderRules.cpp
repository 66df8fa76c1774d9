/*
 * Sorts files by extension into kinds and plans a move for those whose kind has a folder in the
 * settings. plan() applies these rules alone; everyMove() puts the automatic rules' moves first
 * and gives plan() only the files they left. tidyPlan() and staysInPlace() both build on
 * everyMove() and intoOwnFolder(), so they agree on which files already lie where they belong. The
 * remaining functions serve the menu: pick() changes one rule, and the texts come from
 * menuTitle(), chooserMessage() and chosenLine().
 */
#include "desk/FolderRules.h"

#include "desk/AutoRules.h"
#include "base/Lang.h"
#include "platform/Defaults.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The extension sets are lower case and looked up exactly, so "PDF" must become "pdf" before the
// lookup.
QString lowerExtension(const QString& path)
{
    return Paths::extension(path).toLower();
}

QSet<QString> extSet(std::initializer_list<const char*> items)
{
    QSet<QString> out;
    for (const char* item : items)
        out.insert(QString::fromLatin1(item));
    return out;
}

} // namespace

namespace FolderRules {

// The order matters twice: plan() takes the first kind that lists an extension, and pick()
// receives a position in this list. The table is built once, so references to its entries stay
// valid.
const QList<Kind>& kinds()
{
    static const QList<Kind> table{
        {QStringLiteral("pdf"), QStringLiteral("PDF'ler"), QStringLiteral("PDFs"), extSet({"pdf"})},
        {QStringLiteral("gorsel"), QStringLiteral("Görseller"), QStringLiteral("Images"),
         extSet({"jpg", "jpeg", "png", "heic", "heif", "gif", "webp", "tiff", "tif", "bmp"})},
        {QStringLiteral("video"), QStringLiteral("Videolar"), QStringLiteral("Videos"),
         extSet({"mov", "mp4", "m4v", "avi", "mkv"})},
        {QStringLiteral("belge"), QStringLiteral("Belgeler"), QStringLiteral("Documents"),
         extSet({"doc", "docx", "pages", "txt", "rtf", "md", "odt"})},
        {QStringLiteral("sunum"), QStringLiteral("Sunumlar"), QStringLiteral("Presentations"),
         extSet({"key", "ppt", "pptx"})},
        {QStringLiteral("tablo"), QStringLiteral("Tablolar"), QStringLiteral("Spreadsheets"),
         extSet({"xls", "xlsx", "numbers", "csv"})},
    };
    return table;
}

// A relative or empty path names no folder: the mover would resolve it
// against whatever the working directory happens to be.
std::optional<QString> folder(const Defaults& settings, const QString& kindKey)
{
    const std::optional<QString> stored = folderSetting.find(settings, kindKey);
    if (!stored || stored->isEmpty() || !QDir::isAbsolutePath(*stored))
        return std::nullopt;
    // "/data/a/../b/" comes back as "/data/b", without the detour and the trailing slash.
    return QDir::cleanPath(*stored);
}

void set(Defaults& settings, const QString& kindKey, const std::optional<QString>& folder)
{
    if (folder)
        folderSetting.write(settings, kindKey, QDir::cleanPath(*folder));
    else
        folderSetting.clear(settings, kindKey);
}

bool any(const Defaults& settings)
{
    for (const Kind& kind : kinds()) {
        if (folder(settings, kind.key))
            return true;
    }
    return false;
}

void clearAll(Defaults& settings)
{
    for (const Kind& kind : kinds())
        set(settings, kind.key, std::nullopt);
}

RulePlan plan(const Defaults& settings, const QStringList& files)
{
    // One read of the settings per plan.
    QList<std::optional<QString>> folders;
    // Position i here belongs to position i of kinds(); the loop below relies on both having the
    // same order.
    for (const Kind& kind : kinds())
        folders.append(folder(settings, kind.key));
    RulePlan out;
    for (const QString& file : files) {
        const QString ext = lowerExtension(file);
        if (ext.isEmpty())
            continue;
        for (qsizetype i = 0; i < kinds().size(); ++i) {
            if (!kinds().at(i).exts.contains(ext))
                continue;
            if (folders.at(i))
                out.append({file, *folders.at(i)});
            // The first kind that lists the extension settles the file, even when it has no
            // folder; the file then gets no move.
            break;
        }
    }
    return out;
}

namespace {

// Compares the folder that holds the file with the folder the move leads to, first as cleaned text
// and then with links resolved. The text comparison needs neither folder to exist.
bool intoOwnFolder(const PlannedMove& move)
{
    const QFileInfo file(move.file);
    const QFileInfo folder(move.folder);
    if (QDir::cleanPath(file.absolutePath()) == QDir::cleanPath(folder.absoluteFilePath()))
        return true;
    // The same folder by another path (a link, a trailing part).
    const QString canonical = folder.canonicalFilePath();
    // canonicalFilePath() is empty for a path that does not exist. Without the emptiness check,
    // two missing folders would count as the same one.
    return !canonical.isEmpty() && QFileInfo(file.absolutePath()).canonicalFilePath() == canonical;
}

RulePlan everyMove(const Defaults& settings, const QStringList& files)
{
    // The automatic rules go first, so a file they claim never reaches the folder rules and cannot
    // get two moves.
    RulePlan out = AutoRules::plan(files, settings);
    QSet<QString> placed;
    for (const PlannedMove& move : out)
        placed.insert(move.file);
    QStringList rest;
    for (const QString& file : files) {
        if (!placed.contains(file))
            rest.append(file);
    }
    out.append(plan(settings, rest));
    return out;
}

} // namespace

RulePlan tidyPlan(const Defaults& settings, const QStringList& files)
{
    RulePlan out = everyMove(settings, files);
    // Dropped only after both rule sets have run. Were it done earlier, a file already in the
    // folder of its automatic rule would look unclaimed and could be moved away by a folder rule.
    out.removeIf(intoOwnFolder);
    return out;
}

bool staysInPlace(const Defaults& settings, const QString& file)
{
    const RulePlan moves = everyMove(settings, {file});
    // A file that no rule claims gives an empty list and so does not stay; the emptiness check
    // must come before first().
    return !moves.isEmpty() && intoOwnFolder(moves.first());
}

bool anyRuleOn(const Defaults& settings)
{
    return any(settings) || AutoRules::screenshots(settings) || AutoRules::installers(settings);
}

QString menuTitle(const Defaults& settings, const Kind& kind)
{
    QString where;
    if (const std::optional<QString> path = folder(settings, kind.key)) {
        const QString home = QDir::cleanPath(Paths::home());
        where = *path;
        // The home folder is shortened to "~". The slash in the second test keeps "/home/u2/x"
        // from passing as part of "/home/u", while "/home/u/Docs" becomes "~/Docs".
        if (where == home)
            where = QStringLiteral("~");
        else if (where.startsWith(home + QLatin1Char('/')))
            where = QLatin1Char('~') + where.mid(home.size());
    } else {
        where = L(QStringLiteral("karnım (varsayılan)"), QStringLiteral("my belly (default)"));
    }
    return L(kind.tr, kind.en) + QStringLiteral("  →  ") + where;
}

// The kind's display name inside an English sentence: "images", but "PDFs"
// keeps its capitals. Other languages use the name as it stands.
static QString kindInQuestion(const Kind& kind)
{
    const QString name = L(kind.tr, kind.en);
    // A capital second letter marks an abbreviation: "PDFs" stays, "Images" becomes "images". The
    // size check guards the access to that letter.
    if (Lang::code() != QLatin1String("en") || name.size() < 2 || name.at(1).isUpper())
        return name;
    return name.at(0).toLower() + name.mid(1);
}

QString chooserMessage(const Kind& kind)
{
    return L(QStringLiteral("\\(kind) masaüstü toplanırken hangi klasöre gitsin?"),
             QStringLiteral("Which folder should \\(kind) go to when tidying?"), {kindInQuestion(kind)});
}

QString chosenLine(const Kind& kind, const QString& folder)
{
    QString name = QDir::cleanPath(folder);
    // Keeps what follows the last slash: "/home/u/Docs" gives "Docs". The path is cleaned first
    // because a trailing slash would leave nothing.
    name = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    return L(QStringLiteral("Tamam: \\(kind) artık \\(folder) klasörüne."),
             QStringLiteral("Got it: \\(kind) now go to \\(folder)."), {L(kind.tr, kind.en), name});
}

PickResult pick(Defaults& settings, int index, Prompter& prompter)
{
    if (index < 0 || index >= kinds().size())
        return {};
    const Kind& kind = kinds().at(index);
    // folder() decides whether there is a rule to remove. A stored relative path counts as none,
    // so the user is asked for a folder and the choice replaces it.
    if (folder(settings, kind.key)) {
        set(settings, kind.key, std::nullopt);
        return {true, QString()};
    }
    const std::optional<QString> chosen = prompter.chooseFolder(chooserMessage(kind), Paths::home(), L("Seç", "Choose"));
    // The same conditions as in folder(): a path it would not accept is not stored, and no success
    // is reported for it.
    if (!chosen || chosen->isEmpty() || !QDir::isAbsolutePath(*chosen))
        return {};
    set(settings, kind.key, *chosen);
    return {true, chosenLine(kind, *chosen)};
}

} // namespace FolderRules
