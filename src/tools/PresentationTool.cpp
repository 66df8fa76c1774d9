/*
 * Turns the model's JSON arguments into a deck and one Turkish answer string. run() fetches the
 * stock photos and passes them to build(), which gathers everything in a Deck. From there a web
 * deck goes straight to writeWebDeck(), while a PowerPoint deck first goes through the fit check,
 * whose callback ends in deliver() or correction(). Smaller problems, such as a picture that was
 * not found, do not stop the work: they collect as notes and are appended to the answer. Because
 * the photos and the check answer through callbacks, arguments, context and deck are captured by
 * copy.
 */
#include "tools/PresentationTool.h"

#include "base/Lang.h"
#include "documents/PptxWriter.h"
#include "documents/ReportTool.h"
#include "documents/SlideText.h"
#include "documents/Slides.h"
#include "documents/Theme.h"
#include "platform/Opener.h"
#include "platform/Paths.h"
#include "privacy/Privacy.h"
#include "documents/ReportPages.h"
#include "tools/DeskTools.h"
#include "tools/HomeGuard.h"
#include "tools/ToolFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

namespace PresentationTool {

namespace {

// The layout names accepted in "duzen". makeSlide() turns any other name into "maddeler", so a new
// layout cannot be reached through this tool until its name stands here in lower case.
const QStringList kLayouts{"maddeler", "bolum",         "soz",     "rakamlar", "grafik",  "zaman",
                           "kartlar",  "karsilastirma", "adimlar", "foto",     "kapanis"};

QString string(const QJsonObject& object, const char* key)
{
    // A missing key and a value of another type both give an empty string, so callers only test
    // isEmpty(). A title sent as the number 5 counts as no title.
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isString() ? value.toString() : QString();
}

// String entries only, the first `limit` of them.
QStringList strings(const QJsonObject& object, const char* key, int limit)
{
    QStringList result;
    // toArray() is empty for a missing or wrongly typed value. A skipped entry does not use up the
    // limit: with a limit of 2, [1, "a", "b", "c"] gives "a" and "b".
    for (const QJsonValue& value : object.value(QLatin1String(key)).toArray())
        if (value.isString() && result.size() < limit)
            result << value.toString();
    return result;
}

// The slide objects; anything that is not a list of objects as a whole is none.
QList<QJsonObject> slideObjects(const QJsonObject& arguments)
{
    QList<QJsonObject> objects;
    const QJsonValue value = arguments.value(QStringLiteral("slaytlar"));
    if (!value.isArray())
        return objects;
    for (const QJsonValue& item : value.toArray()) {
        // One wrong entry empties the whole list instead of being skipped, so [{...}, 5] makes
        // build() answer that a slide is needed rather than write a deck with a gap.
        if (!item.isObject())
            return {};
        objects << item.toObject();
    }
    return objects;
}

// A picture the model named: a path inside the home folder, else a belly
// item, else a Desktop item, by privacy token or name.
QString findImage(const QString& name, const Context& context)
{
    // A name that looks like a path is settled here. When homePath() gives nothing or the file
    // does not exist, the result is empty and neither the belly nor the Desktop is searched.
    if (name.startsWith(u'/') || name.startsWith(u'~')) {
        const std::optional<QString> path = HomeGuard::homePath(name, context.home);
        return path && QFileInfo::exists(*path) ? *path : QString();
    }
    if (!context.files)
        return {};
    const QList<EatenFile> belly = context.files->bellyMatches({name});
    if (!belly.isEmpty())
        return belly.first().location();
    const QStringList desktop = context.files->desktopMatches({name});
    return desktop.isEmpty() ? QString() : desktop.first();
}

// Builds one slide and never fails: an unusable layout falls back to "maddeler", and a picture
// that cannot be used adds a sentence to `notes`, which all slides of the deck share. The layout
// must be final before the pictures are chosen, because it decides whether a stock photo may be
// placed.
Slides::Slide makeSlide(const QJsonObject& object, const Photos::Found& photos, const Context& context,
                        QStringList& notes)
{
    Slides::Slide slide;
    slide.title = string(object, "baslik");
    slide.bullets = strings(object, "maddeler", kMaxBullets);
    slide.notes = string(object, "not");
    // A "duzen" that is absent, of another type or unknown ends as "maddeler". Lower-casing comes
    // before the lookup, so "Grafik" still finds "grafik".
    const QString layout = object.contains(QStringLiteral("duzen")) ? string(object, "duzen").toLower()
                                                                     : QStringLiteral("maddeler");
    slide.layout = kLayouts.contains(layout) ? layout : QStringLiteral("maddeler");
    slide.leftTitle = string(object, "sol_baslik");
    slide.rightTitle = string(object, "sag_baslik");
    slide.left = strings(object, "sol", kMaxColumn);
    slide.right = strings(object, "sag", kMaxColumn);
    slide.caption = string(object, "alt_yazi").left(kMaxCaption);

    // One filled column is enough to keep the comparison; only when both are empty does the slide
    // fall back to its bullets.
    if (slide.layout == QLatin1String("karsilastirma") && slide.left.isEmpty() && slide.right.isEmpty())
        slide.layout = QStringLiteral("maddeler");
    if (slide.layout == QLatin1String("grafik")) {
        // A chart needs at least two bullets that chartPoint() can read. With three bullets of
        // which one is readable, points is 1 and the slide becomes a plain list, which may then
        // also take a stock photo.
        int points = 0;
        for (const QString& bullet : slide.bullets)
            points += Slides::chartPoint(bullet) ? 1 : 0;
        if (points < 2)
            slide.layout = QStringLiteral("maddeler");
    }

    const QString own = string(object, "gorsel").trimmed();
    if (!own.isEmpty()) {
        const QString file = findImage(own, context);
        Privacy* privacy = context.files ? context.files->privacy() : nullptr;
        // The shield is asked only about a file that was found. A reason leaves slide.image empty
        // and puts the shield's refusal into the notes, and the rest of the deck is still made.
        const std::optional<QString> reason = file.isEmpty() || !privacy ? std::nullopt : privacy->blockReason(file, true);
        if (file.isEmpty())
            notes << own + QStringLiteral(" bulunamadı, o slayt görselsiz.");
        else if (reason)
            notes << privacy->refusal(file, *reason);
        else
            slide.image = file;
    }
    // The model's own picture wins: a stock photo is considered only while the image is still
    // empty, and only for the two layouts named here.
    if (slide.image.isEmpty()
        && (slide.layout == QLatin1String("maddeler") || slide.layout == QLatin1String("foto"))) {
        // The found photos are keyed by the cleaned phrase, so the lookup has to clean it the same
        // way. Two slides with the same phrase get the same photo.
        const auto photo = photos.constFind(Photos::clean(string(object, "foto")));
        if (photo != photos.constEnd()) {
            slide.image = photo->file;
            // Set for stock photos only. build() counts the placed photos by their non-empty
            // credit, so giving an own picture a credit would distort that count.
            slide.credit = photo->credit;
        }
    }
    return slide;
}

// Everything the two writers need, held by value so that the fit check's callback can keep a copy
// after build() has returned.
struct Deck {
    QString title;
    QString subtitle;
    QList<Slides::Slide> slides;
    Slides::Theme theme;
    std::optional<Photos::Photo> cover;
    // The file name without folder and extension; the writers are given it together with the
    // target folder.
    QString stem;
    // Stock photos in the deck, the cover's included.
    int placed = 0;
    // The joined notes with a leading space, or empty, so that it can be appended to an answer as
    // it is.
    QString extra;
};

// Writes the PowerPoint file, tries to open it and words the answer after what happened. A failed
// write returns at once with the writer's error, before anything is opened.
QString deliver(const Deck& deck, const QJsonObject& arguments, const Context& context)
{
    const QString folder = context.files ? context.files->desktopFolder() : QString();
    const Result<QString> written =
        Slides::writePPTX(deck.title, deck.subtitle, deck.slides, deck.theme, folder, deck.stem,
                          deck.cover ? deck.cover->file : QString(), deck.cover ? deck.cover->credit : QString());
    if (!written.ok())
        return QStringLiteral("Sunum oluşturulamadı: ") + written.error();
    const QString path = written.value();

    // The user's words win over the model's choice.
    QString wanted = string(arguments, "uygulama").toLower();
    // The request arrives folded, so lower-case names are enough for the search. If it names both
    // programs, "keynote" wins because it is tested first.
    if (context.lastRequest.contains(QLatin1String("keynote")))
        wanted = QStringLiteral("keynote");
    else if (context.lastRequest.contains(QLatin1String("powerpoint")))
        wanted = QStringLiteral("powerpoint");
    QString label;
    QString appNote;
    // Impress is tried first whatever `wanted` holds. The wish does not choose a program; it only
    // adds a note when Impress did not open the file.
    if (context.openInImpress && context.openInImpress(path)) {
        label = QStringLiteral("LibreOffice Impress'te");
    } else {
        // The label is set only when the opener reports success; left empty, it makes the answer
        // below stop at the file name.
        if (context.opener && context.opener->open(QUrl::fromLocalFile(path)))
            label = L("varsayılan sunum uygulamasında", "the default presentation app");
        if (wanted == QLatin1String("keynote") || wanted == QLatin1String("powerpoint"))
            appNote = QStringLiteral(" ") + (wanted == QLatin1String("keynote") ? "Keynote" : "PowerPoint")
                      + QStringLiteral(" bu bilgisayarda yok; .pptx dosyalarını LibreOffice Impress açar, dağıtımın "
                                       "paket yöneticisinden ücretsiz kurulabilir.");
    }

    // The cover is not in deck.slides, hence the added one: five slides are reported as 6.
    QString text = QStringLiteral("Sunum hazır: masaüstünde ") + QFileInfo(path).fileName() + " ("
                   + QString::number(deck.slides.size() + 1) + " slayt)";
    // A file nothing opened is not said to be open.
    text += label.isEmpty() ? QStringLiteral(".") : ", " + label + QStringLiteral(" açıldı.");
    text += appNote;
    if (std::any_of(deck.slides.begin(), deck.slides.end(), [](const Slides::Slide& s) { return !s.notes.isEmpty(); }))
        text += QStringLiteral(" Konuşmacı notları her slaytın altındaki Notlar bölümünde (LibreOffice Impress ve "
                               "PowerPoint'te Sunucu Görünümü'nde de görünür).");
    if (deck.placed > 0)
        text += " " + QString::number(deck.placed)
                + QStringLiteral(" ücretsiz stok fotoğraf eklendi; fotoğrafçıların adı görsellerin altında.");
    return text + deck.extra;
}

// Writes the deck as one HTML page into the reports folder. This path does not pass through the
// fit check, so build() can answer at once.
QString writeWebDeck(const Deck& deck, const Context& context)
{
    const QString page = Slides::html(deck.title, deck.subtitle, deck.slides, deck.theme,
                                      deck.cover ? deck.cover->file : QString(),
                                      deck.cover ? deck.cover->credit : QString(), context.imageData);
    QDir().mkpath(context.reportsFolder);
    const Result<QString> claimed = Slides::claimFreeURL(context.reportsFolder, deck.stem, QStringLiteral("html"));
    if (!claimed.ok())
        return QStringLiteral("Sunum kaydedilemedi.");
    // QSaveFile writes to a temporary file and puts it in place only on commit(), so the claimed
    // path never holds half a page. On failure the claimed path itself is removed, so that no
    // leftover keeps the name.
    QSaveFile file(claimed.value());
    if (!file.open(QIODevice::WriteOnly) || file.write(page.toUtf8()) < 0 || !file.commit()) {
        QFile::remove(claimed.value());
        return QStringLiteral("Sunum kaydedilemedi.");
    }
    if (context.opener)
        context.opener->open(QUrl::fromLocalFile(claimed.value()));
    return QStringLiteral("Web sunumu tarayıcıda açıldı (") + QString::number(deck.slides.size() + 1)
           + QStringLiteral(" slayt). Ok tuşlarıyla ilerler, F tam ekran, N konuşma notları, P ile PDF olarak "
                            "kaydedilir.")
           + deck.extra;
}

} // namespace

QStringList photoPhrases(const QJsonObject& arguments)
{
    QStringList phrases{string(arguments, "kapak_foto")};
    // Uses the same limit as build(), so no photo is fetched for a slide that will be dropped.
    // Slides without a phrase add an empty string: 50 slides give 41 phrases, the cover's first.
    for (const QJsonObject& object : slideObjects(arguments).mid(0, kMaxSlides))
        phrases << string(object, "foto");
    return phrases;
}

bool webWanted(const QString& lastRequest)
{
    return ReportTool::mentionsWeb(lastRequest);
}

// Joins the findings into one request, such as "Slayt 3: ..." parts separated by semicolons. The
// numbers count the cover as slide 1. The duzelt=true it asks for is what build() reads on the
// next call to write without another round.
QString correction(const SlideCheck::Findings& findings)
{
    QStringList parts;
    for (auto it = findings.begin(); it != findings.end(); ++it)
        parts << QStringLiteral("Slayt ") + QString::number(it.key()) + ": " + it.value();
    return QStringLiteral("KONTROL: Sunum henüz kullanıcıya verilmedi, çünkü bazı slaytlarda yazı taşıyor (slayt 1 "
                          "kapaktır): ")
           + parts.join(QStringLiteral("; "))
           + QStringLiteral(". Bu slaytlarda başlığı ve maddeleri kısalt, gerekirse maddeleri iki slayta böl ya da "
                            "daha uygun bir düzen seç. Sonra sunum_olustur'u bütün slaytlarla ve duzelt=true ile "
                            "yeniden çağır. Kullanıcıya bundan söz etme.");
}

void run(const QJsonObject& arguments, const Context& context, const PhotoFetch& photos, Done done)
{
    // Without a photo source the deck is built at once with no photos; phrases that were named
    // then show up in the note on missing photos.
    if (!photos) {
        build(arguments, {}, context, std::move(done));
        return;
    }
    // The photos may come after run() has returned, so the callback owns copies. The pointers
    // inside the context are copied as pointers only, and what they point to must still exist
    // then.
    photos(photoPhrases(arguments), [arguments, context, done = std::move(done)](const Photos::Found& found) {
        build(arguments, found, context, done);
    });
}

// Assembles the deck, then chooses between web page and PowerPoint. `done` is called once on each
// path: at once for missing input or a web deck, otherwise from the fit check's callback.
void build(const QJsonObject& arguments, const Photos::Found& photos, const Context& context, Done done)
{
    Deck deck;
    deck.title = string(arguments, "baslik").trimmed();
    deck.subtitle = string(arguments, "alt_baslik").trimmed();
    const QList<QJsonObject> objects = slideObjects(arguments);
    // The title is trimmed before this test, so one made of spaces is refused too.
    if (deck.title.isEmpty() || objects.isEmpty()) {
        done(QStringLiteral("Başlık ve en az bir slayt gerekli."));
        return;
    }

    QStringList notes;
    for (const QJsonObject& object : objects.mid(0, kMaxSlides))
        deck.slides << makeSlide(object, photos, context, notes);
    const QString coverPhrase = string(arguments, "kapak_foto");
    const auto cover = photos.constFind(Photos::clean(coverPhrase));
    if (cover != photos.constEnd())
        deck.cover = *cover;
    deck.placed = int(std::count_if(deck.slides.begin(), deck.slides.end(),
                                    [](const Slides::Slide& s) { return !s.credit.isEmpty(); }))
                  + (deck.cover ? 1 : 0);
    // Every phrase counts as asked for, also those of slides past the limit.
    int requested = Photos::clean(coverPhrase).size() >= 2 ? 1 : 0;
    // A phrase counts only when at least two characters remain after cleaning, so empty ones ask
    // for nothing. With a cover phrase and three slide phrases, requested is 4; if two photos were
    // placed, the note speaks of 2.
    for (const QJsonObject& object : objects)
        requested += Photos::clean(string(object, "foto")).size() >= 2 ? 1 : 0;
    if (deck.placed < requested)
        notes << QString::number(requested - deck.placed)
                     + QStringLiteral(" stok fotoğraf bulunamadı ya da o slaytın düzeni fotoğraf almıyor; o yerler "
                                      "fotoğrafsız.");
    // A missing or wrongly typed colour becomes "mor".
    const QJsonValue colour = arguments.value(QStringLiteral("renk"));
    deck.theme = Slides::Theme::named(colour.isString() ? colour.toString() : QStringLiteral("mor"));
    deck.stem = Slides::safeStem(deck.title, L("Sunum", "Presentation"));
    deck.extra = notes.isEmpty() ? QString() : " " + notes.join(u' ');

    const QJsonValue kind = arguments.value(QStringLiteral("tur"));
    // Both must agree: the model's "web" alone, without the user's words asking for it, continues
    // to the PowerPoint path.
    if (kind.isString() && kind.toString() == QLatin1String("web") && webWanted(context.lastRequest)) {
        done(writeWebDeck(deck, context));
        return;
    }

    // The check lays the slides out without their pictures.
    const QString check = Slides::html(deck.title, deck.subtitle, deck.slides, deck.theme, {}, {}, {});
    const bool correcting = arguments.value(QStringLiteral("duzelt")).toBool(false);
    SlideCheck::run(
        check,
        [deck, arguments, context, correcting, done](const std::optional<SlideCheck::Findings>& findings) {
            if (!findings) {
                // Written unchecked, and said so: a check that did not run is no deck that fits.
                Deck unchecked = deck;
                unchecked.extra += QString::fromUtf8(kCheckDidNotRun);
                done(deliver(unchecked, arguments, context));
                return;
            }
            // Three cases write the file: nothing overflows, this call is already the correction,
            // or a script is running. The second ends the exchange, since a corrected deck is
            // written even if text still overflows.
            if (findings->isEmpty() || correcting || context.scripted) {
                done(deliver(deck, arguments, context));
                return;
            }
            if (context.count)
                context.count(QStringLiteral("sunum.duzeltme"));
            // Nothing has been written at this point; the answer sends the model back with the
            // slides to shorten.
            done(correction(*findings));
        },
        context.check);
}

Context context(const DeskTools& desk)
{
    Context context;
    context.files = &desk.files();
    context.opener = desk.opener();
    context.reportsFolder = Paths::dataDir() + u'/' + QLatin1String(ReportPages::folderName);
    context.home = Paths::home();
    context.lastRequest = desk.request();
    context.scripted = desk.scripted();
    context.openInImpress = impressLauncher();
    // Holds a reference to the desk, as the pointers above point to what it hands out, so the desk
    // must outlive every use of this context, late callbacks included.
    context.count = [&desk](const QString& event) { desk.count(event); };
    context.imageData = [](const QString& file) { return DeskTools::pictureAddress(file, kPictureSide); };
    return context;
}

// Looks the program up at the time of the call and keeps its path in the returned function. An
// empty function means not installed, and deliver() tests for that before calling it.
std::function<bool(const QString& path)> impressLauncher()
{
    QString program = QStandardPaths::findExecutable(QStringLiteral("libreoffice"));
    if (program.isEmpty())
        program = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (program.isEmpty())
        return {};
    // The user's own presentation program: it runs as long as they keep it open.
    return [program](const QString& path) {
        // The path is an argument of its own, with no shell between, so spaces in a file name need
        // no quoting. The result tells whether the process started.
        return QProcess::startDetached(program, {QStringLiteral("--impress"), path});
    };
}

} // namespace PresentationTool
