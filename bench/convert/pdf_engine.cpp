// The converter's PDF steps alone, as processes of their own for
// convert_bench, each linked with only what its step needs:
// `pdf_engine FILE...` puts pictures into one PDF, `merge_engine FILE...`
// merges PDFs; each prints the step's own time as "ENGINE <ms>" on standard
// error. They call the converters directly, so that a process loads what its
// step needs and not every other converter's libraries, as the dispatch
// would.

#if NOMLET_MERGE_ENGINE
#include "convert/PdfConversion.h"
#else
#include "convert/ImageConversion.h"
#endif

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList files = app.arguments().mid(1);
    if (files.isEmpty())
        return 2;
    QElapsedTimer timer;
    timer.start();
#if NOMLET_MERGE_ENGINE
    const Result<QString> made = PdfConversion::merge(files);
#else
    const Result<Converted> made = ImageConversion::imagesToPDF(files);
#endif
    std::fprintf(stderr, "ENGINE %lld\n", static_cast<long long>(timer.elapsed()));
    if (!made)
        std::fprintf(stderr, "%s\n", qPrintable(made.error()));
    return made ? 0 : 1;
}
