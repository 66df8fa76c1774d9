/*
 * Checks how Thumbnails makes small pictures, mostly from files generated on the spot in the test
 * home. The first group of tests calls make() directly and looks at the size of the result, or
 * expects a null image when there is nothing to show. The second goes through request() and covers
 * answering once, caching, forgetting and destruction. In most of those, Answers records what
 * ready() delivers and keeps the event loop running while the test waits.
 */
#include "belly/Thumbnails.h"
#include "platform/ProcessRunner.h"

#include "support/TestHome.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <QPdfWriter>
#include <QStandardPaths>
#include <QUrl>

#include <sys/stat.h>

#include <memory>

namespace {

QByteArray png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

quint32 crc32(const QByteArray& bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char byte : bytes) {
        // The cast matters where char is signed: a byte such as 0x89 would otherwise widen to
        // 0xffffff89 and disturb the upper 24 bits.
        crc ^= quint8(byte);
        // 0u - (crc & 1u) is all ones when the low bit is set and zero when not, so the constant
        // is mixed in only for a set bit, without a branch.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// The PNG with tEXt chunks after its header, as desktop thumbnailers write
// them (Qt's writer cannot keep a key holding "::").
QByteArray withText(const QByteArray& png, const QList<QPair<QByteArray, QByteArray>>& texts)
{
    QByteArray chunks;
    for (const auto& [key, value] : texts) {
        const QByteArray body = "tEXt" + key + '\0' + value;
        // The CRC covers the type and the data, the length field the data alone, hence the 4 taken
        // off. For the key Thumb::URI and a value of 20 bytes the body is 4 + 10 + 1 + 20 = 35
        // bytes and the length 31.
        const quint32 length = quint32(body.size() - 4);
        const quint32 crc = crc32(body);
        for (int shift = 24; shift >= 0; shift -= 8)
            chunks += char((length >> shift) & 0xff);
        chunks += body;
        for (int shift = 24; shift >= 0; shift -= 8)
            chunks += char((crc >> shift) & 0xff);
    }
    return png.left(33) + chunks + png.mid(33); // signature 8 + IHDR 25
}

QImage filled(int width, int height, QColor color = Qt::red)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// Every ready() of one Thumbnails, in order.
struct Answers {
    // The lambda keeps this and is connected without a context object, so it runs in the thread
    // that emits ready(). The list has no lock, so that has to be the thread that reads it, and an
    // Answers must stay where it was made.
    explicit Answers(Thumbnails& thumbnails)
    {
        QObject::connect(&thumbnails, &Thumbnails::ready,
                         [this](const QString& id, const QImage& image) { list.append({id, image}); });
    }
    // Runs the event loop until `count` answers came, at most a minute.
    bool waitFor(int count)
    {
        QElapsedTimer timer;
        timer.start();
        while (list.size() < count && timer.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return list.size() >= count;
    }
    // Runs the event loop for `ms` milliseconds.
    void settle(int ms)
    {
        // Used to show that nothing more comes: an unwanted second answer gets this long to
        // appear.
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    QList<QPair<QString, QImage>> list;
};

using ThumbnailsTest = HomeTest;

TEST_F(ThumbnailsTest, PicturesAreScaledToTheLongestSide)
{
    // The longest side becomes 120 and the shape is kept: 1000x500 divided by 1000/120 gives
    // 120x60.
    const QString wide = home.write("wide.png", png(filled(1000, 500)));
    const QImage image = Thumbnails::make(wide);
    EXPECT_EQ(image.size(), QSize(120, 60));

    // Already small: kept as it is.
    const QString small = home.write("small.png", png(filled(40, 30)));
    EXPECT_EQ(Thumbnails::make(small).size(), QSize(40, 30));

    // The content decides, not the name.
    const QString noExtension = home.write("picture", png(filled(300, 300)));
    EXPECT_EQ(Thumbnails::make(noExtension).size(), QSize(120, 120));
}

TEST_F(ThumbnailsTest, RecordedOrientationIsApplied)
{
    // TIFF keeps the orientation tag; a 200x100 picture stored turned reads 100x200.
    const QString path = home.home() + "/turned.tiff";
    QImageWriter writer(path, "tiff");
    if (!writer.supportsOption(QImageIOHandler::ImageTransformation))
        GTEST_SKIP() << "the TIFF writer keeps no orientation";
    writer.setTransformation(QImageIOHandler::TransformationRotate90);
    ASSERT_TRUE(writer.write(filled(200, 100)));
    // Turned first, 200x100 reads 100x200 and shrinks to 60x120; with the tag ignored it would
    // come out as 120x60.
    EXPECT_EQ(Thumbnails::make(path).size(), QSize(60, 120));
}

TEST_F(ThumbnailsTest, PdfGivesItsFirstPage)
{
    const QString path = home.home() + "/doc.pdf";
    {
        // The inner scope ends the painter, then the writer, so the PDF is complete before make()
        // opens it.
        QPdfWriter pdf(path);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        QPainter painter(&pdf);
        painter.fillRect(QRect(0, 0, 2000, 2000), Qt::blue);
    }
    const QImage image = Thumbnails::make(path);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(qMax(image.width(), image.height()), 120);
    EXPECT_LT(image.width(), image.height()); // portrait page
}

TEST_F(ThumbnailsTest, VideoGivesOneFrame)
{
    const QString path = home.home() + "/clip.mp4";
    ProcessRunner::Options options;
    options.program = "ffmpeg";
    options.arguments = {"-nostdin", "-loglevel", "error", "-f", "lavfi", "-i", "testsrc=duration=2:size=160x120:rate=10",
                         "-pix_fmt", "yuv420p", path};
    options.timeoutMs = 20000;
    const ProcessRunner::Result made = ProcessRunner::run(options);
    // A missing ffmpeg is a reason to skip; one that starts and then fails is a failure of the
    // test.
    if (!made.started)
        GTEST_SKIP() << "no ffmpeg";
    ASSERT_TRUE(made.ok()) << made.stderrBytes.toStdString();

    EXPECT_EQ(Thumbnails::make(path).size(), QSize(120, 90));

    // A clip shorter than the seek point still gives its first frame.
    const QString shortClip = home.home() + "/short.mov";
    options.arguments = {"-nostdin", "-loglevel", "error", "-f", "lavfi", "-i",
                         "testsrc=duration=0.3:size=64x48:rate=10", "-pix_fmt", "yuv420p", shortClip};
    // Three frames in all, 0.3 s at 10 a second. A frame of 64x48 is already under 120 and is not
    // enlarged.
    ASSERT_TRUE(ProcessRunner::run(options).ok());
    EXPECT_EQ(Thumbnails::make(shortClip).size(), QSize(64, 48));

    // Not a video at all: nothing, and quickly.
    const QString fake = home.write("fake.mkv", QByteArray(5000, 'z'));
    EXPECT_TRUE(Thumbnails::make(fake).isNull());
}

TEST_F(ThumbnailsTest, SpecialFilesAreNeverOpened)
{
    // Opening a FIFO for reading waits for a writer, and none ever comes here, so a make() that
    // opened one would hang. The two names cover a picture and a video extension, and link.jpg
    // shows that the type of the target counts, not that of the link.
    const QString fifo = home.home() + "/pipe.png";
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString fifoVideo = home.home() + "/pipe.mp4";
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifoVideo).constData(), 0600), 0);
    const QString link = home.home() + "/link.jpg";
    ASSERT_TRUE(QFile::link(fifo, link));
    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(Thumbnails::make(fifo).isNull());
    EXPECT_TRUE(Thumbnails::make(link).isNull());
    EXPECT_TRUE(Thumbnails::make(fifoVideo).isNull());
    EXPECT_TRUE(Thumbnails::make("/dev/zero").isNull());
    EXPECT_TRUE(Thumbnails::make(home.home() + "/missing.png").isNull());
    EXPECT_TRUE(Thumbnails::make(home.write("empty.png", {})).isNull());
    EXPECT_TRUE(Thumbnails::make(home.home()).isNull()); // a folder without a desktop thumbnail
    EXPECT_LT(timer.elapsed(), 30000); // none of them holds the caller
}

TEST_F(ThumbnailsTest, DesktopThumbnailIsUsedOnlyWhileCurrent)
{
    // Its content is no picture, so an image for it can only come from the desktop's cache.
    const QString path = home.write("notes.odt", QByteArray("not a picture"));
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + "/thumbnails/normal";
    // Stops before anything is written if the cache path lies outside the test home.
    ASSERT_TRUE(cache.startsWith(home.root()));
    ASSERT_TRUE(QDir().mkpath(cache));
    // The desktop's thumbnail for a file is named by the MD5 of its encoded file URI, so the same
    // bytes have to serve for the name and for Thumb::URI.
    const QByteArray uri = QUrl::fromLocalFile(path).toEncoded();
    const QString thumb = cache + '/' + QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex() + ".png";

    const auto writeThumb = [&](const QString& mtime) {
        QFile::remove(thumb);
        QFile file(thumb);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(withText(png(filled(128, 96, Qt::green)), {{"Thumb::URI", uri}, {"Thumb::MTime", mtime.toLatin1()}}));
    };
    const QString mtime = QString::number(QFileInfo(path).lastModified().toSecsSinceEpoch());
    writeThumb(mtime);
    EXPECT_EQ(Thumbnails::make(path).size(), QSize(120, 90));

    writeThumb(QString::number(mtime.toLongLong() - 5)); // the file changed since
    EXPECT_TRUE(Thumbnails::make(path).isNull());
}

TEST_F(ThumbnailsTest, RequestIsAnsweredOnceOnTheMainThread)
{
    Thumbnails thumbnails;
    Answers answers(thumbnails);
    const QString picture = home.write("a.png", png(filled(400, 200)));
    const QString nothing = home.write("b.zip", QByteArray("PK"));

    thumbnails.request("a", picture);
    // A second call for an id still on its way adds no second answer, so three requests give two.
    thumbnails.request("a", picture);
    thumbnails.request("b", nothing);
    EXPECT_TRUE(thumbnails.pending("a"));
    ASSERT_TRUE(answers.waitFor(2));
    answers.settle(200);
    ASSERT_EQ(answers.list.size(), 2);

    QHash<QString, QImage> byId;
    for (const auto& [id, image] : answers.list)
        byId.insert(id, image);
    EXPECT_EQ(byId.value("a").size(), QSize(120, 60));
    EXPECT_TRUE(byId.contains("b"));
    // A file with no thumbnail is still answered, with a null image, so a caller is not left
    // waiting.
    EXPECT_TRUE(byId.value("b").isNull());
    EXPECT_EQ(thumbnails.cached("a").size(), QSize(120, 60));
    EXPECT_FALSE(thumbnails.pending("a"));

    // Cached and known-empty ids are not asked again.
    thumbnails.request("a", picture);
    thumbnails.request("b", nothing);
    EXPECT_FALSE(thumbnails.pending("a"));
    EXPECT_FALSE(thumbnails.pending("b"));
    answers.settle(300);
    EXPECT_EQ(answers.list.size(), 2);
}

TEST_F(ThumbnailsTest, ForgottenRequestsCanBeAskedAgain)
{
    Thumbnails thumbnails;
    Answers answers(thumbnails);
    const QString picture = home.write("a.png", png(filled(300, 300)));
    QStringList ids;
    for (int i = 0; i < 200; ++i)
        ids << QString("id%1").arg(i);
    for (const QString& id : ids)
        thumbnails.request(id, picture);
    for (const QString& id : ids)
        thumbnails.forget(id);
    answers.settle(500);
    // Only requests that had already started may still answer.
    EXPECT_LT(answers.list.size(), ids.size());
    for (const QString& id : ids) {
        if (!thumbnails.cached(id).isNull())
            continue;
        EXPECT_FALSE(thumbnails.pending(id));
    }
    // Forgetting must not mark an id as answered: asked again, it gets a new answer, the last in
    // the list.
    thumbnails.request("id199", picture);
    ASSERT_TRUE(answers.waitFor(answers.list.size() + 1));
    EXPECT_EQ(answers.list.last().first, "id199");
}

TEST_F(ThumbnailsTest, CacheIsBoundedInBytes)
{
    Thumbnails thumbnails;
    Answers answers(thumbnails);
    const int count = 1000; // 120x120 RGB32 is 57,600 bytes: 1,000 of them are over 48 MB
    QStringList paths;
    for (int i = 0; i < count; ++i)
        paths << home.write(QString("p/%1.png").arg(i), png(filled(120, 120, QColor(i % 256, 0, 0))));
    for (int i = 0; i < count; ++i)
        thumbnails.request(QString::number(i), paths[i]);
    ASSERT_TRUE(answers.waitFor(count));
    int held = 0;
    for (int i = 0; i < count; ++i)
        held += thumbnails.cached(QString::number(i)).isNull() ? 0 : 1;
    // The limit of 48 MiB, 50,331,648 bytes, holds at most 873 pictures of 57,600 bytes. The lower
    // bound catches a cache that keeps to the limit by holding next to nothing.
    EXPECT_GT(held, 100);
    EXPECT_LE(qint64(held) * 120 * 120 * 4, 48LL * 1024 * 1024);
    EXPECT_FALSE(thumbnails.cached(QString::number(count - 1)).isNull()); // the newest stay
}

TEST_F(ThumbnailsTest, DestroyedOwnerGetsNoAnswer)
{
    const QString picture = home.write("a.png", png(filled(2000, 2000)));
    int answers = 0;
    {
        auto thumbnails = std::make_unique<Thumbnails>();
        QObject::connect(thumbnails.get(), &Thumbnails::ready, [&answers] { ++answers; });
        for (int i = 0; i < 20; ++i)
            thumbnails->request(QString::number(i), picture);
    }
    // An answer already posted when the owner went would be delivered here. The counter lives
    // outside the inner scope, so the lambda's reference would still be valid.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(answers, 0);
}

} // namespace
