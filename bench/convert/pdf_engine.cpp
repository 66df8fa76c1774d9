// The converter's PDF steps alone, as a process of their own for
// convert_bench: `pdf_engine pdf|merge FILE...` puts pictures into one PDF or
// merges PDFs, and prints the step's own time as "ENGINE <ms>" on standard
// error. It calls the two converters directly, so that the process loads
// what they need and not every other converter's libraries, as the dispatch
// would.

#include "convert/ImageConversion.h"
#include "convert/PdfConversion.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    const QString mode = args.at(1);
    const QStringList files = args.mid(2);
    QElapsedTimer timer;
    timer.start();
    const Result<Converted> made = mode == "merge" ? Result<Converted>(PdfConversion::merge(files))
                                                   : ImageConversion::imagesToPDF(files);
    std::fprintf(stderr, "ENGINE %lld\n", static_cast<long long>(timer.elapsed()));
    if (!made)
        std::fprintf(stderr, "%s\n", qPrintable(made.error()));
    return made ? 0 : 1;
}
