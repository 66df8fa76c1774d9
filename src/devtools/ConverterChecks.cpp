// Self-test group of the converter: pictures to PDF, merging, the ring of
// targets and text recognition.

#include "SelfTest.h"

#include "convert/Converter.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>

#include <poppler-qt6.h>

#include <cmath>
#include <memory>

namespace {

// The flag tells an unreadable file from an empty one, since both come back as an empty array.
// Callers must test it before comparing bytes.
QByteArray readFile(const QString& path, bool* ok)
{
    QFile in(path);
    *ok = in.open(QIODevice::ReadOnly);
    return *ok ? in.readAll() : QByteArray();
}

// Writes a PNG of one flat colour. Having no writing in it, the same picture later serves as the
// input on which text recognition must find nothing.
void screenshot(const QString& path, int width, int height)
{
    QImage image(width, height, QImage::Format_RGBA8888_Premultiplied);
    if (image.isNull())
        return;
    image.fill(QColor::fromRgbF(0.3f, 0.5f, 0.9f));
    image.save(path, "PNG");
}

// Gives null for an empty path, a file that cannot be loaded and a locked document, so callers
// have a single failure case to test.
std::unique_ptr<Poppler::Document> openPdf(const QString& path)
{
    if (path.isEmpty())
        return nullptr;
    std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(path);
    return doc && !doc->isLocked() ? std::move(doc) : nullptr;
}

// -1 stands for a PDF that could not be opened. It equals no expected count, so a failed
// conversion fails its check instead of crashing the group.
int pageCount(const QString& path)
{
    const auto doc = openPdf(path);
    return doc ? doc->numPages() : -1;
}

// On failure the size is Qt's invalid one, -1 × -1, which neither lies near A4 nor counts as
// taller than wide.
QSizeF pageSize(const QString& path, int index)
{
    const auto doc = openPdf(path);
    if (!doc || index >= doc->numPages())
        return {};
    const std::unique_ptr<Poppler::Page> page = doc->page(index);
    return page ? page->pageSizeF() : QSizeF();
}

// Drops the error and turns a failed conversion into an empty path, which openPdf then answers
// with null.
QString resultOf(const Result<QString>& made)
{
    return made ? made.value() : QString();
}

} // namespace

void SelfTestChecks::converter(SelfTest& test)
{
    const QString folder = test.testRoot() + "/Dönüştürme";
    QDir().mkpath(folder);
    const QString wide = folder + "/Ekran Resmi geniş.png";
    const QString tall = folder + "/Ekran Resmi uzun.png";
    screenshot(wide, 2880, 1800);
    screenshot(tall, 1170, 2532);
    bool wideRead = false;
    // Has to be read before the first conversion, because the comparison further down proves that
    // converting left the picture untouched.
    const QByteArray wideBefore = readFile(wide, &wideRead);

    const QString first = resultOf(Converter::imagesToPDF({wide}));
    const QSizeF size = pageSize(first, 0);
    const double w = size.width();
    const double h = size.height();
    // A4 is 210 × 297 mm, or 595.28 × 841.89 points at 72 to the inch. The 2880 × 1800 picture is
    // wider than tall, so the longer side must be the width; one point of rounding is allowed.
    test.check(pageCount(first) == 1 && std::abs(w - 841.89) < 1 && std::abs(h - 595.28) < 1,
               QString("Dönüştürücü: geniş ekran görüntüsü yatay A4 PDF sayfası oldu (%1×%2)")
                   .arg(qint64(w))
                   .arg(qint64(h)));

    const QString second = resultOf(Converter::imagesToPDF({wide, tall}));
    const QSizeF secondPage = pageSize(second, 1);
    test.check(pageCount(second) == 2 && secondPage.height() > secondPage.width(),
               "Dönüştürücü: iki görsel tek PDF'te iki sayfa; uzun görsel dikey sayfada");

    bool wideStillRead = false;
    const QByteArray wideAfter = readFile(wide, &wideStillRead);
    // Both flags are needed: two failed reads would give two equal empty arrays. Likewise, two
    // failed conversions give equal empty paths, which the last condition rejects.
    test.check(wideRead && wideStillRead && wideAfter == wideBefore && first != second,
               "Dönüştürücü: orijinal görsel bayt bayt aynı, yeni PDF'ler birbirinin üstüne yazmadı");

    QString merged;
    // Merging needs both inputs. If either is missing, merged stays empty and the next check fails
    // on its first condition.
    if (!first.isEmpty() && !second.isEmpty())
        merged = resultOf(Converter::mergePDFs({first, second}));
    test.check(!merged.isEmpty() && merged != first && merged != second && pageCount(merged) == 3
                   && pageCount(first) == 1,
               "Dönüştürücü: iki PDF tek PDF'te birleşti (1 + 2 = 3 sayfa), orijinaller değişmedi");

    QStringList exts;
    for (const Converter::Target& target : Converter::targets(QStringList{wide}))
        exts << target.ext;
    test.check(exts.contains("small") && exts.contains("pdf") && !exts.contains("png"),
               "Dönüştürücü: PNG için halkada Küçült ve PDF var, kendi biçimi (PNG) yok");
    test.check(exts.contains("text"), "Dönüştürücü: görselde 'Yazı' (yazıyı kopyala) seçeneği var");

    // The text picture lands in the privacy folder, which an earlier group
    // normally makes.
    QDir().mkpath(test.privacyDir());
    const QString textPicture = test.picture("Nomlet eats files 42", "Ekran Resmi yazi.png");
    const QString read = Converter::recognizeTextNow({textPicture});
    const QString lower = read.toLower();
    test.check(lower.contains("nomlet") && lower.contains("42"),
               "Yazı okuma: görseldeki yazı doğru okundu (" + read.left(40) + ")");
    test.check(Converter::recognizeTextNow({wide}).isEmpty(), "Yazı okuma: yazısız görselde boş döndü, uydurmadı");
}
