/*
 * Judges a meal and finds words for it, carries out the folder rules and words the reports. The
 * verdict of judge selects the lines and the chance of saying one; splitPlaced sorts files by
 * known icon position, and flies decides on a count of placed ones. The functions keep no state
 * between calls, so answers rest on the arguments, the disk and the language in use.
 * applyFolderRules is the one that moves files, and it brackets each try with beginMove and
 * endMove on the store.
 */
#include "belly/BellyActions.h"

#include "base/Lang.h"
#include "base/Plural.h"

#include "belly/Store.h"
#include "platform/FileOps.h"
#include "platform/FreeName.h"
#include "privacy/Privacy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <unistd.h>

namespace BellyActions {

namespace {

// Entries are lower case without a dot, the form in which judge looks them up; films (mov, mp4)
// count as pictures.
const QSet<QString>& pictureSet()
{
    static const QSet<QString> set = {"png", "jpg", "jpeg", "heic", "gif", "webp", "mov", "mp4"};
    return set;
}

const QSet<QString>& paperworkSet()
{
    static const QSet<QString> set = {"pdf", "doc", "docx", "xls", "xlsx", "csv", "ppt", "pptx"};
    return set;
}

} // namespace

// The first match wins, size and count before kind: six small PDFs are Big, not Paperwork, and a
// photo beside a PDF makes the meal Pictures. A path given twice is counted and weighed twice; an
// empty list gives Other with 0 bytes.
MealJudgement judge(const QStringList& paths)
{
    MealJudgement result;
    QSet<QString> extensions;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        // suffix() is what follows the last dot, so "IMG.JPG" becomes "jpg" and "a.tar.gz" becomes
        // "gz".
        extensions.insert(info.suffix().toLower());
        if (info.isFile())
            result.bytes += info.size();
    }
    bool pictures = false;
    bool paperwork = false;
    for (const QString& ext : extensions) {
        pictures = pictures || pictureSet().contains(ext);
        paperwork = paperwork || paperworkSet().contains(ext);
    }
    if (result.bytes >= kBigMealBytes || paths.size() >= kBigMealCount)
        result.meal = Meal::Big;
    else if (pictures)
        result.meal = Meal::Pictures;
    else if (paperwork)
        result.meal = Meal::Paperwork;
    return result;
}

// Just the Pictures lines depend on `automatic`; Other leaves the switch and gets the lines at the
// end.
QStringList lines(Meal meal, bool automatic)
{
    switch (meal) {
    case Meal::Big:
        return L(QStringList{"Pardon.", "Biraz fazla kaçırdım.", "Oh, doydum."},
                 QStringList{"Excuse me.", "Ate a bit too much.", "Ahh, I'm full."});
    case Meal::Pictures:
        if (automatic)
            return L(QStringList{"Ekran görüntüsü! Benim.", "Bunu ben alıyorum.", "Yakaladım."},
                     QStringList{"A screenshot! Mine.", "I'll take that.", "Got it!"});
        return L(QStringList{"Nam nam!", "Bayıldım.", "Bundan daha var mı?", "Tam sevdiğim şey."},
                 QStringList{"Nom nom!", "Love it.", "Got any more?", "Just what I like."});
    case Meal::Paperwork:
        return L(QStringList{"Evrak mı? Peki...", "Kuru kuru gitmiyor bu.", "Tadı kağıt gibi."},
                 QStringList{"Paperwork? Fine...", "This is a dry one.", "Tastes like paper."});
    case Meal::Other:
        break;
    }
    return L(QStringList{"Hop.", "Yuttum.", "Bende, merak etme."},
             QStringList{"Gulp.", "Swallowed.", "Got it, don't worry."});
}

double chance(Meal meal)
{
    return meal == Meal::Other ? 0.4 : 1.0;
}

Split splitPlaced(const QList<EatenFile>& files, const QString& desktop)
{
    Split split;
    // The closing slash keeps a sibling folder out: with /home/u/Desktop, the path
    // /home/u/Desktop2/a.txt does not match.
    const QString prefix = desktop.endsWith('/') ? desktop : desktop + '/';
    for (const EatenFile& file : files) {
        if (file.deskX && file.deskY && file.path.startsWith(prefix))
            split.placed.append(file);
        else
            split.others.append(file);
    }
    return split;
}

bool flies(int placed, bool handOn)
{
    return handOn && placed > 0 && placed <= kMaxFlights;
}

int applyFolderRules(const RulePlan& plan, Store& store)
{
    int moved = 0;
    for (const PlannedMove& move : plan) {
        const QString name = QFileInfo(move.file).fileName();
        // Read before anything is made, since it decides whether the journal is told of a new
        // folder, whether mkpath runs and whether a failed try may remove the folder. A folder
        // that was there before stays, even if empty.
        const bool existed = QFileInfo(move.folder).isDir();
        const std::optional<QString> created = existed ? std::nullopt : std::optional<QString>(move.folder);
        // The journal holds the move's intent before the move, so that a
        // kill in between leaves no move that putting back does not know.
        // A name taken between the look and the move: the next free one.
        for (int tries = 0; tries < 3; ++tries) {
            const QString target = FreeName::find(move.folder + '/' + name);
            const Result<Move> intent = store.beginMove(QStringLiteral("tasi"), move.file, target, created);
            // Without a journal record the file is not touched; the plan goes on with the next
            // move.
            if (!intent) {
                store.log("tasinmadi, kaydi yazilamadi: " + name + " -> " + intent.error());
                break;
            }
            const bool ready = existed || QDir().mkpath(move.folder);
            // A folder that could not be made becomes a failure here, so endMove still closes the
            // intent already begun.
            const Result<void> done = ready ? FileOps::moveNoReplace(move.file, target) : Result<void>(Failure{});
            store.endMove(intent.value(), done.ok());
            if (done) {
                ++moved;
                break;
            }
            if (!existed)
                ::rmdir(QFile::encodeName(move.folder).constData()); // only when left empty
            // Another try makes sense just when the source is still there and the target now
            // exists, the sign that the name was taken in between. After other failures, such as a
            // full disk, the file is left where it is.
            if (!ready || !FileOps::exists(move.file) || !FileOps::exists(target))
                break;
        }
    }
    return moved;
}

QStringList visibleItems(const QString& folder, const Privacy& shield)
{
    QStringList out;
    // Without QDir::Hidden and QDir::System the listing already leaves out dot files and broken
    // links.
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& info : entries) {
        const QString path = info.absoluteFilePath();
        if (info.isHidden() || Store::isHidden(path) || shield.hiddenByName(path))
            continue;
        out.append(path);
    }
    return out;
}

ReportText restoreReport(const RestoreReport& report)
{
    ReportText text;
    // One sentence of two counts, each counted on its own.
    const QStringList fromBelly{QString::number(report.fromBelly)};
    // Both Turkish texts are the same because a noun after a number stays singular; English needs
    // two forms. With 1 file and 3 moves the whole reads "1 file returned from the belly, 3 moves
    // undone. The belly is empty."
    const QString undone =
        Plural::pick(report.undone,
                     L("\\(undone) taşıma geri alındı.", "\\(undone) move undone.", {QString::number(report.undone)}),
                     L("\\(undone) taşıma geri alındı.", "\\(undone) moves undone.", {QString::number(report.undone)}));
    if (report.ok()) {
        text.message = L("✓ Her şey yerinde", "✓ Everything is back");
        text.informative =
            Plural::pick(report.fromBelly,
                         L("Karından \\(fromBelly) dosya eski yerine kondu,", "\\(fromBelly) file returned from the belly,",
                           fromBelly),
                         L("Karından \\(fromBelly) dosya eski yerine kondu,", "\\(fromBelly) files returned from the belly,",
                           fromBelly))
            + ' ' + undone + ' ' + L("Karında dosya kalmadı.", "The belly is empty.");
    } else {
        text.message = L("Çoğu yerine kondu, birkaç şeye bakman gerek", "Mostly done, a few things need a look");
        text.informative =
            Plural::pick(report.fromBelly, L("Karından \\(fromBelly) dosya,", "\\(fromBelly) file returned,", fromBelly),
                         L("Karından \\(fromBelly) dosya,", "\\(fromBelly) files returned,", fromBelly))
            + ' ' + undone + ' '
            + L("Karında kalan: \\(left).", "Still in belly: \\(left).", {QString::number(report.leftInBelly)});
        text.informative += "\n\n" + report.problems.mid(0, 8).join('\n');
    }
    // Added after either outcome, since a clash of names is not a failure. The first six names are
    // listed.
    if (!report.renamed.isEmpty())
        text.informative += "\n\n"
            + L("Eski yerinde aynı adda dosya olduğu için ikisi de korundu, gelen dosyaya sayı eklendi: ",
                "A file with the same name was already there, so both were kept and a number was added: ")
            + report.renamed.mid(0, 6).join(", ");
    return text;
}

QString stuckLine(int count, const QString& reason, bool eating)
{
    // The order follows the texts: the count comes first and the reason second in both languages.
    const QStringList values{QString::number(count), reason};
    if (eating)
        return Plural::pick(count,
                            L("\\(n) dosyayı karnıma alamadım: \\(reason)",
                              "Couldn't take \\(n) file into my belly: \\(reason)", values),
                            L("\\(n) dosyayı karnıma alamadım: \\(reason)",
                              "Couldn't take \\(n) files into my belly: \\(reason)", values));
    return Plural::pick(count, L("\\(n) dosyayı geri koyamadım: \\(reason)", "Couldn't put \\(n) file back: \\(reason)", values),
                        L("\\(n) dosyayı geri koyamadım: \\(reason)", "Couldn't put \\(n) files back: \\(reason)", values));
}

} // namespace BellyActions
