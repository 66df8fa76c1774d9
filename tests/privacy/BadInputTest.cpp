#include "QtPrinting.h"

#include "PrivacyFixtures.h"

#include "base/Lang.h"
#include "platform/Defaults.h"
#include "privacy/ImageLoader.h"
#include "privacy/Privacy.h"
#include "support/TestHome.h"
#include "support/SettingsTestDoor.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace PrivacyFixtures;

namespace {

QByteArray fixture(const char* name)
{
    QFile f(QStringLiteral(NOMLET_TEST_DATA_DIR "/") + name);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

class BadInput : public HomeTest {
protected:
    void SetUp() override { raw(Defaults::standard()).set(Lang::key, QStringLiteral("en")); }

    // Judged within a few seconds, whatever the input.
    std::optional<QString> judged(const QString& path)
    {
        QElapsedTimer timer;
        timer.start();
        const std::optional<QString> reason = shield.contentReason(path);
        EXPECT_LT(timer.elapsed(), 60000) << path.toStdString();
        return reason;
    }

    Privacy shield{&Defaults::standard()};
};

const QString kUnchecked = QStringLiteral("content that could not be checked");

} // namespace

TEST_F(BadInput, BrokenAndHostilePdfs)
{
    // Cut off in the middle of its page tree: cannot be read, so private.
    EXPECT_EQ(judged(home.write("Documents/kesik.pdf", fixture("truncated.pdf"))), kUnchecked);
    // A page tree that contains itself, a huge media box and a lying length.
    const std::optional<QString> loop = judged(home.write("Documents/dongu.pdf", fixture("hostile-loop.pdf")));
    EXPECT_TRUE(loop.has_value());
    // Random bytes named like a PDF.
    QByteArray noise(200'000, Qt::Uninitialized);
    QRandomGenerator(7).generate(noise.begin(), noise.end());
    EXPECT_EQ(judged(home.write("Documents/gurultu.pdf", noise)), kUnchecked);

    // A real PDF cut in half.
    const QString whole = home.home() + "/Documents/tam.pdf";
    ASSERT_TRUE(writePdf(whole, {{"Hesap: TR33 0006 1005 1978 6457 8413 26", {}}, {"ikinci sayfa", {}}}));
    QFile in(whole);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    const std::optional<QString> half = judged(home.write("Documents/yarim.pdf", bytes.left(bytes.size() / 2)));
    EXPECT_TRUE(half.has_value()); // either the IBAN is still read, or it is unchecked
}

TEST_F(BadInput, BrokenAndHugePictures)
{
    const QByteArray good = png(textPicture("merhaba"));
    EXPECT_EQ(judged(home.write("Pictures/kesik.png", good.left(good.size() / 3))), kUnchecked);
    EXPECT_EQ(judged(home.write("Pictures/bos.jpg", QByteArray())), kUnchecked);
    EXPECT_EQ(judged(home.write("Pictures/sahte.heic", QByteArray("\0\0\0\x18" "ftypheic\0\0\0\0mif1heic", 24))),
              kUnchecked);

    // 20,000 × 20,000 pixels: refused before anything that large is made.
    const QString huge = home.write("Pictures/dev.png", fixture("huge-20000x20000.png"));
    EXPECT_TRUE(ImageLoader::fromFile(huge).isNull());
    EXPECT_EQ(judged(huge), kUnchecked);
    EXPECT_EQ(shield.blockReason(huge), "it contains content that could not be checked");
}

TEST_F(BadInput, BinaryNamedLikeText)
{
    QByteArray binary(3'000'000, Qt::Uninitialized);
    QRandomGenerator(11).generate(binary.begin(), binary.end());
    const std::optional<QString> reason = judged(home.write("Documents/notlar.txt", binary));
    (void)reason; // read as Latin-1 and judged like any text: no crash, no hang
    SUCCEED();
}

TEST_F(BadInput, FifoAndDeviceNamedLikeDocuments)
{
    const QString fifo = home.home() + "/Documents/rapor.pdf";
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_EQ(judged(fifo), kUnchecked);
    const QString fifoText = home.home() + "/Documents/notlar.txt";
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifoText).constData(), 0600), 0);
    EXPECT_EQ(judged(fifoText), kUnchecked);

    const QString device = home.home() + "/Documents/belge.txt";
    ASSERT_TRUE(QFile::link("/dev/zero", device));
    EXPECT_EQ(judged(device), kUnchecked);
    const QString picture = home.home() + "/Documents/foto.png";
    ASSERT_TRUE(QFile::link("/dev/urandom", picture));
    EXPECT_EQ(judged(picture), kUnchecked);
    EXPECT_TRUE(shield.blockReason(picture).has_value());

    // With the shield off nothing is blocked, and nothing hangs either.
    shield.setEnabled(false);
    EXPECT_EQ(shield.blockReason(fifo), std::nullopt);
}

TEST_F(BadInput, FilterDropsWhatItCannotDecode)
{
    BrainOutput output;
    output.text = "resimler";
    output.images = {{"image/png", QString::fromLatin1(fixture("huge-20000x20000.png").toBase64())},
                     {"image/jpeg", QString()},
                     {"image/png", QString::fromLatin1(png(textPicture("merhaba")).toBase64())}};
    const BrainOutput filtered = shield.filter(output);
    ASSERT_EQ(filtered.images.size(), 1);
    EXPECT_EQ(filtered.images.first(), output.images.at(2));
    EXPECT_EQ(filtered.text, "resimler\nPrivacy shield: 2 image(s) could not be checked and were not sent. Tell the user.");
}
