/*
 * Runs check groups on a worker thread while the main thread's event loop serves work queued to
 * it, then reports the outcome. The static run() builds one instance on the program's own settings
 * and documents folder; the instance's run() creates the folders, swaps the settings file, calls
 * the groups in order and writes the verdict. Groups share that instance: check() adds lines and
 * counts failures, contentsMatch() compares files with the bytes make() remembered, and put() and
 * fingerprint() work below the disk root. The test folder is deleted only when no check failed.
 */
#include "SelfTest.h"
#include "base/Lang.h"
#include "base/Plural.h"

#include "desk/ScreenshotBurst.h"
#include "documents/DeckChecks.h"
#include "voice/VoiceChecks.h"

#include "platform/AtomicFile.h"
#include "platform/Defaults.h"
#include "system/DiskScanner.h"
#include "platform/Paths.h"
#include "platform/SerialQueue.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QThread>
#include <QTimeZone>

#include <cstdio>
#include <cstring>

int SelfTest::main(int argc, char** argv)
{
    // No user interface: pictures and PDFs are drawn without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Written by the worker and read here only after wait() has returned, so the shared variable
    // needs no lock.
    int status = 1;
    QThread* worker = QThread::create([&status] {
        status = run();
        // The 0 only ends the event loop; the result of the test travels through status.
        onMain([] { QCoreApplication::exit(0); });
    });
    worker->start();
    app.exec();
    worker->wait();
    delete worker;
    return status;
}

int SelfTest::run()
{
    SelfTest test(Defaults::standard(), Paths::documents(), QDateTime::currentDateTime());
    return test.run(groups());
}

namespace {

// Lines a component checked itself, reported as they came.
template <typename Lines>
void report(SelfTest& test, const Lines& lines)
{
    for (const auto& line : lines)
        test.check(line.passed, line.name);
}

} // namespace

std::vector<SelfTest::Group> SelfTest::groups()
{
    return {
        [](SelfTest& test) { report(test, VoiceChecks::spoken()); },
        SelfTestChecks::care,
        [](SelfTest& test) { report(test, VoiceChecks::deskTools()); },
        [](SelfTest& test) { SelfTestChecks::screenshotBursts(test, ScreenshotBurst(5, 600.0)); },
        SelfTestChecks::downloadsSweep,
        SelfTestChecks::folderRules,
        SelfTestChecks::autoRules,
        SelfTestChecks::scheduledTidy,
        SelfTestChecks::streakFreeze,
        SelfTestChecks::clipboardHistory,
        SelfTestChecks::videoWatch,
        SelfTestChecks::belly,
        SelfTestChecks::diskScan,
        SelfTestChecks::privacy,
        SelfTestChecks::shellRules,
        SelfTestChecks::sandbox,
        // The presentation lines, the web deck's ("Web sunumu: ") last.
        [](SelfTest& test) {
            // picture() saves into this folder but does not create it, so it has to exist first.
            QDir().mkpath(test.privacyDir());
            const QString slidePicture = test.picture("Nomlet sunum testi", "sunum-gorsel.png");
            report(test, DeckChecks::run(test.testRoot() + "/Sunum", slidePicture));
        },
        SelfTestChecks::converter,
        SelfTestChecks::temporaryPlace,
        SelfTestChecks::crashReport,
        SelfTestChecks::languages,
    };
}

// The stamp is local time to the second, so runs begun in different seconds get different roots: 5
// March 2026, 14:07:09 gives "20260305-140709".
SelfTest::SelfTest(Defaults& settings, const QString& documentsDir, const QDateTime& now)
    : m_settings(&settings)
    , m_documents(documentsDir)
    , m_now(now)
    , m_stamp(now.toLocalTime().toString("yyyyMMdd-HHmmss"))
    , m_root(documentsDir + "/Nomlet Güvenlik Testi " + m_stamp)
{
}

int SelfTest::run(const std::vector<Group>& groups)
{
    for (const QString& dir : {testDesktop(), testDocuments(), testDownloads(), testApp()})
        QDir().mkpath(dir);

    // The test runs beside a live instance: it must never read or change the
    // user's settings, so it gets a throw-away file inside the test root.
    Defaults& settings = *m_settings;
    // Taken before useFile() replaces it, because the same path is handed back once the groups are
    // done.
    const QString userSettings = settings.file();
    settings.useFile(m_root + "/ayarlar.json");

    m_lines << "Nomlet dosya güvenliği testi — "
                   + m_now.toUTC().toString("yyyy-MM-dd HH:mm:ss") + " +0000";
    m_lines << "Test klasörü: " + m_root + "\n";

    for (const Group& group : groups)
        group(*this);

    settings.useFile(userSettings);

    m_lines << QString();
    m_lines << verdicts();
    if (m_failures > 0)
        m_lines << "Test klasörü incelemek için bırakıldı: " + m_root;
    else
        QDir(m_root).removeRecursively();

    // Rendered after the verdict and the folder line are in. The report file lies outside m_root,
    // so removing the test folder does not take it along.
    const QString text = reportText();
    (void)AtomicFile::write(reportFile(), text.toUtf8()); // the report is printed as well
    std::fputs((text + "\n").toUtf8().constData(), stdout);
    std::fflush(stdout);
    return m_failures > 0 ? 1 : 0;
}

// An absent key is kept as Undefined, which differs from a stored JSON null. m_saved is computed
// through m_raw, so m_raw must stay declared before it in the class.
SelfTest::KeptSetting::KeptSetting(Defaults& settings, const char* prefix, const QString& member)
    : m_settings(settings)
    , m_raw{prefix, QJsonValue(QJsonValue::Undefined)}
    , m_member(member)
    , m_saved(settings.isStored(m_raw.key(member)) ? settings.value(m_raw.key(member))
                                                   : QJsonValue(QJsonValue::Undefined))
{
}

SelfTest::KeptSetting::~KeptSetting()
{
    // Undefined means nothing was stored before, so the key is removed again instead of being
    // written.
    if (m_saved.isUndefined())
        m_raw.clear(m_settings, m_member);
    else
        m_raw.write(m_settings, m_member, m_saved);
}

QStringList SelfTest::verdicts() const
{
    const QString n = QString::number(m_failures);
    const QString turkish = m_failures > 0 ? "SONUÇ: " + n + " KONTROL KALDI."
                                           : QStringLiteral("SONUÇ: HEPSİ GEÇTİ. Hiçbir dosya kaybolmadı.");
    // The check names stay Turkish; the verdict is said in the reader's language too.
    const QString own = m_failures > 0
                            ? Plural::pick(m_failures, L("SONUÇ: \\(n) KONTROL KALDI.", "RESULT: \\(n) CHECK FAILED.", {n}),
                                           L("SONUÇ: \\(n) KONTROL KALDI.", "RESULT: \\(n) CHECKS FAILED.", {n}))
                            : L("SONUÇ: HEPSİ GEÇTİ. Hiçbir dosya kaybolmadı.", "RESULT: ALL PASSED. No file was lost.");
    // With a Turkish interface both texts are equal and one line is enough. The comparison is
    // literal, so the Turkish wording given to L() must stay identical to the wording above.
    return own == turkish ? QStringList{turkish} : QStringList{turkish, own};
}

void SelfTest::check(bool passed, const QString& name)
{
    m_lines << QString(passed ? "GECTI  " : "KALDI  ") + name;
    if (!passed)
        ++m_failures;
}

QString SelfTest::reportText() const
{
    return m_lines.join('\n') + '\n';
}

QString SelfTest::reportFile() const
{
    // Only a real folder named "Nomlet" takes the report; a file of that
    // name must not send it elsewhere.
    const QString folder = m_documents + "/Nomlet";
    const QString dir = QFileInfo(folder).isDir() ? folder : m_documents;
    return dir + '/' + kReportName;
}

void SelfTest::make(const QString& path, qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // Random content makes files of more than a few bytes differ in practice, so one that was
    // swapped or overwritten shows up in contentsMatch().
    QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile out(path);
    if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        out.write(bytes);
    // Recorded even when the file could not be opened, so a failed write is reported later as a
    // mismatch. Making the same path again replaces the expected bytes.
    m_expected.insert(path, bytes);
}

// Returns the paths that are missing, unreadable or changed; empty means every file from make() is
// back at its original path with its original bytes.
QStringList SelfTest::contentsMatch() const
{
    QStringList wrong;
    for (auto it = m_expected.begin(); it != m_expected.end(); ++it) {
        QFile in(it.key());
        if (!in.open(QIODevice::ReadOnly) || in.readAll() != it.value())
            wrong << it.key();
    }
    return wrong;
}

void SelfTest::put(const QString& relativePath, const QByteArray& bytes)
{
    // setDiskTestRoot() must come first, as the path is built on it. These files are not added to
    // m_expected; fingerprint() is what covers them.
    const QString path = m_diskRoot + '/' + relativePath;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile out(path);
    if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        out.write(bytes);
}

QMap<QString, QString> SelfTest::fingerprint() const
{
    QMap<QString, QString> result;
    if (m_diskRoot.isEmpty() || !QFileInfo(m_diskRoot).isDir())
        return result;
    // Hidden and system entries are included, so dangling links are seen too. Links to folders are
    // listed but not entered.
    QDirIterator it(m_diskRoot, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        // isFile() follows links, so links are tested for separately. Folders, links and special
        // files get one fixed marker: their presence is compared, not their content or time.
        if (!info.isFile() || info.isSymLink()) {
            result.insert(path, QStringLiteral("klasör"));
            continue;
        }
        const QString hash = DiskScanner::fullHash(path).value_or(QStringLiteral("?"));
        const QDateTime modified = info.lastModified();
        const double seconds = modified.isValid() ? modified.toMSecsSinceEpoch() / 1000.0 : 0.0;
        // Seventeen digits keep a double exact, so a change of one millisecond is visible. Hash
        // "ab" modified at 1772000000500 ms becomes "ab|1772000000.5".
        result.insert(path, hash + '|' + QString::number(seconds, 'g', 17));
    }
    return result;
}

QString SelfTest::picture(const QString& text, const QString& fileName) const
{
    const QString target = privacyDir() + '/' + fileName;
    QImage image(1400, 400, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return target;
    image.fill(Qt::white);
    {
        // The inner scope ends the painter before save() reads the image.
        QPainter painter(&image);
        QFont font = QGuiApplication::font();
        font.setPixelSize(64);
        font.setWeight(QFont::Medium);
        painter.setFont(font);
        painter.setPen(Qt::black);
        // (40, 160) from the bottom-left corner.
        painter.drawText(QPointF(40, image.height() - 160), text);
    }
    image.save(target, "PNG");
    return target;
}

// Days fall in March 2026, local time: at(5, 9, 30) is 5 March, 09:30.
QDateTime SelfTest::at(int day, int hour, int minute)
{
    return QDateTime(QDate(2026, 3, day), QTime(hour, minute, 0), QTimeZone::systemTimeZone());
}
