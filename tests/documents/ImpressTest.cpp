#include "DeckFixtures.h"

#include "documents/SampleDeck.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>

using namespace PackageFixtures;

namespace {

// Something that looks like a photo: a sky, a sea and a sun.
QString photo(const QString& path, int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0, QColor(250, 180, 90));
    sky.setColorAt(0.55, QColor(120, 170, 230));
    sky.setColorAt(0.56, QColor(20, 70, 140));
    sky.setColorAt(1, QColor(10, 30, 70));
    painter.fillRect(image.rect(), sky);
    painter.setBrush(QColor(255, 230, 120));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(w * 0.7, h * 0.4), h * 0.1, h * 0.1);
    painter.end();
    image.save(path, "JPEG", 90);
    return path;
}

} // namespace

// Every design once, with a cover photo, a full-bleed photo and a picture
// beside bullets, through LibreOffice Impress to PDF.
TEST_F(DeckTest, SampleDeckOpensInImpressWithEveryTextAndPicture)
{
    Slides::SampleDeck sample = Slides::sample();
    const QString pictures = home.root();
    sample.slides[9].image = photo(pictures + "/deniz.jpg", 2400, 1600);
    sample.slides[9].credit = "Foto: Ada Kaya";
    Slides::Slide beside = sample.slides[0];
    beside.title = "Resimli maddeler";
    beside.image = photo(pictures + "/dalga.jpg", 1200, 900);
    beside.credit = "Foto: Ece";
    sample.slides.insert(1, beside);

    const auto written = Slides::writePPTX(sample.title, sample.subtitle, sample.slides,
                                           Slides::Theme::named("okyanus"), home.desktop(), "Örnek",
                                           photo(pictures + "/kapak.jpg", 3000, 2000), "Foto: Deniz");
    ASSERT_TRUE(written.ok()) << written.error().toStdString();

    QTemporaryDir out;
    const auto converted = run("soffice", {"-env:UserInstallation=file://" + out.path() + "/profile", "--headless",
                                           "--convert-to", "pdf", "--outdir", out.path(), written.value()},
                               180000);
    const QString pdf = out.path() + "/Örnek.pdf";
    ASSERT_TRUE(QFileInfo::exists(pdf)) << converted.stdoutBytes.toStdString() << converted.stderrBytes.toStdString();

    const QString info = QString::fromUtf8(run("pdfinfo", {pdf}).stdoutBytes);
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+13\\n"))) << info.toStdString();

    // Boxes wrap their lines where the fonts at hand say: compare words.
    const QString text = QString::fromUtf8(run("pdftotext", {pdf, "-"}).stdoutBytes).simplified();
    for (const char* expected :
         {"Okyanusları Kurtarmak", "Deniz Yılmaz · Coğrafya · 10-B", "Foto: Deniz", "Okyanuslar her yıl daha sıcak",
          "Resimli maddeler", "Foto: Ece", "Gezegenin %71'i su", "merak ağına hapseder", "Jacques-Yves Cousteau",
          "3 mlr", "Okyanustan beslenen insan", "Tek kullanımlık plastik", "Atığı %80 azaltır", "Farkındalık yay",
          "Milyon ton / yıl · Kaynak: OECD", "475", "2025", "Açık Deniz Antlaşması", "Aşırı avlanma",
          "okyanustan geliyor", "Foto: Ada Kaya", "Teşekkürler!", "Sorular?"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;

    // Pages rendered small: the cover shows its photo under the veil, the
    // chart page is light, the full-bleed photo fills its page.
    const QByteArray shots = qgetenv("NOMLET_DECK_SHOTS");
    const QString shotDir = shots.isEmpty() ? out.path() + "/shots" : QString::fromLocal8Bit(shots);
    QDir().mkpath(shotDir);
    if (!shots.isEmpty())
        QFile::copy(pdf, shotDir + "/Örnek.pdf");
    run("pdftoppm", {"-r", "40", "-png", pdf, shotDir + "/sayfa"});
    const QImage cover(shotDir + "/sayfa-01.png");
    const QImage chart(shotDir + "/sayfa-09.png");
    const QImage full(shotDir + "/sayfa-12.png");
    ASSERT_FALSE(cover.isNull() || chart.isNull() || full.isNull());
    EXPECT_NEAR(double(cover.width()) / cover.height(), 16.0 / 9.0, 0.02);
    // The sun of the cover photo shines through the veil (lighter than the plain dark).
    const QColor sun = cover.pixelColor(int(cover.width() * 0.7), int(cover.height() * 0.4));
    EXPECT_GT(sun.red(), 0x0E + 40) << sun.name().toStdString();
    EXPECT_EQ(chart.pixelColor(5, 5).name(), "#f5f8fe");
    const QColor sea = full.pixelColor(full.width() / 2, int(full.height() * 0.7));
    EXPECT_GT(sea.blue(), sea.red()) << sea.name().toStdString();
}
