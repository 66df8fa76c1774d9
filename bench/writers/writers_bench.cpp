// Figures of the document writers, each the median of a few rounds (wall
// time, and CPU time, which a busy machine disturbs less), every round
// writing a new file into a private temporary folder:
//  - a workbook of 5,000 rows and 8 columns (text, whole numbers, decimals,
//    percentages, a formula per row and a total row), goal under 300 ms;
//  - one of 5,000 rows and 10 columns as the table tool gets it, in the
//    call's JSON arguments, goal under 300 ms;
//  - a Word file with 60 JPEG pictures of 1400 x 933 pixels (the size the
//    document tool sends) and some text between them;
//  - the same HTML laid out as an A4 PDF.

#include "../CpuSeconds.h"
#include "documents/DocumentFile.h"
#include "documents/Docx.h"
#include "documents/OfficePackage.h"
#include "documents/Xlsx.h"
#include "tools/TableTool.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

QList<Xlsx::Sheet> workbook()
{
    QList<QStringList> rows = {{"Tarih", "Ürün", "Bölge", "Adet", "Fiyat", "İndirim", "Tutar", "Not"}};
    for (int r = 0; r < 4998; ++r) {
        const int n = r + 2;
        rows.append({QString("2025-%1-%2").arg(1 + r % 12).arg(1 + r % 28), QString("Ürün %1").arg(r % 97),
                     QString("Bölge %1").arg(r % 7), QString::number(1 + r % 40), QString("%1,%2").arg(10 + r % 900).arg(r % 100),
                     QString("%1%").arg(r % 25), QString("=D%1*E%1*(1-F%1)").arg(n), r % 5 ? QString() : "kontrol"});
    }
    rows.append({"Toplam", "", "", "=SUM(D2:D4999)", "", "", "=SUM(G2:G4999)", ""});
    return {{"Satışlar", rows}};
}

// The table tool's arguments: one sheet of a header and 4,999 rows of ten
// cells (text, numbers, decimals with a comma, percentages, formulas).
QJsonObject tableArguments()
{
    QJsonArray rows{QJsonArray{"Tarih", "Ürün", "Bölge", "Adet", "Fiyat", "İndirim", "Tutar", "Kod", "Durum", "Not"}};
    for (int r = 0; r < 4999; ++r) {
        const int n = r + 2;
        rows.append(QJsonArray{QString("2025-%1-%2").arg(1 + r % 12).arg(1 + r % 28), QString("Ürün %1").arg(r % 97),
                               QString("Bölge %1").arg(r % 7), QString::number(1 + r % 40),
                               QString("%1,%2").arg(10 + r % 900).arg(r % 100), QString("%1%").arg(r % 25),
                               QString("=D%1*E%1*(1-F%1)").arg(n), QString("%1").arg(r % 1000, 4, 10, QChar('0')),
                               r % 3 ? "açık" : "kapalı", r % 5 ? QString() : "kontrol"});
    }
    return {{"ad", "Tablo"}, {"sayfalar", QJsonArray{QJsonObject{{"ad", "Satışlar"}, {"satirlar", rows}}}}, {"ac", false}};
}

QString pictureHtml()
{
    QImage image(1400, 933, QImage::Format_RGB32);
    QPainter painter(&image);
    for (int y = 0; y < image.height(); y += 20)
        for (int x = 0; x < image.width(); x += 20)
            painter.fillRect(x, y, 20, 20, QColor::fromHsv((x + y) % 360, 160, 200));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "jpeg", 80);
    const QString src = "data:image/jpeg;base64," + QString::fromLatin1(bytes.toBase64());
    QString html = "<h1>Gezi notları</h1>";
    for (int i = 0; i < 60; ++i)
        html += QString("<h2>Durak %1</h2><p>Bugün <b>%1.</b> durakta yürüdük, <i>manzara</i> güzeldi.</p>"
                        "<img src=\"%2\">")
                    .arg(i + 1)
                    .arg(src);
    return html;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

void measure(const char* what, int rounds, const std::function<bool(const QString&)>& work)
{
    std::vector<double> ms;
    std::vector<double> cpu;
    for (int i = 0; i < rounds; ++i) {
        QTemporaryDir dir;
        QElapsedTimer timer;
        const double cpuStart = cpuSeconds();
        timer.start();
        const bool ok = work(dir.path());
        ms.push_back(timer.nsecsElapsed() / 1e6);
        cpu.push_back((cpuSeconds() - cpuStart) * 1e3);
        if (!ok) {
            std::printf("%-44s failed\n", what);
            return;
        }
    }
    std::printf("%-44s %8.1f ms wall, %8.1f ms CPU (medians of %d)\n", what, median(ms), median(cpu), rounds);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;

    const QList<Xlsx::Sheet> sheets = workbook();
    measure("  of which the parts in memory", rounds, [&](const QString&) { return Xlsx::package(sheets).ok(); });
    measure("workbook, 5,000 rows x 8 columns (xlsx)", rounds,
            [&](const QString& dir) { return Xlsx::write(sheets, dir, "Tablo").ok(); });

    const QJsonObject table = tableArguments();
    measure("table tool, 5,000 rows x 10 columns (xlsx)", rounds,
            [&](const QString& dir) { return TableTool::answer(table, dir, nullptr).startsWith("Oluşturuldu"); });

    const QString html = pictureHtml();
    std::printf("HTML with 60 pictures: %.1f MB\n", html.size() / 1e6);
    measure("Word, 60 pictures (docx)", rounds, [&](const QString& dir) { return Docx::write(html, dir, "Belge").ok(); });
    measure("PDF, 60 pictures", rounds, [&](const QString& dir) { return DocumentFile::pdf(html, dir, "Belge").ok(); });
    return 0;
}
