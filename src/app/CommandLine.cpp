/*
 * Decides, before any GUI application object exists, whether a start ends on the terminal. It
 * scans the raw arguments for the help and version switches; with neither given and a display
 * apparently available it returns nothing, and main goes on to create its QApplication. Otherwise
 * it makes a short-lived QCoreApplication, prints one text and returns the exit status: 0 for help
 * or version, 1 for a missing display.
 */
#include "app/CommandLine.h"

#include "base/Lang.h"

#include <QCoreApplication>
#include <QString>

#include <cstdio>
#include <cstring>

namespace CommandLine {

namespace {

// Compares whole arguments, so "--help=x" or a combined "-hv" does not match. Index 0 is passed
// over because it holds the program name.
bool has(int argc, char** argv, std::initializer_list<const char*> names)
{
    for (int i = 1; i < argc; ++i) {
        for (const char* name : names) {
            if (std::strcmp(argv[i], name) == 0)
                return true;
        }
    }
    return false;
}

// Whether there is something to show windows on: a platform named in the
// environment or on the command line is the user's choice; otherwise an X
// display (the floating windows need X11, also as XWayland).
bool displayAvailable(int argc, char** argv)
{
    // A variable set to an empty text counts as unset here, for QT_QPA_PLATFORM as for DISPLAY
    // below.
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || has(argc, argv, {"-platform", "--platform"}))
        return true;
    return !qEnvironmentVariableIsEmpty("DISPLAY");
}

void say(std::FILE* stream, const QString& text)
{
    // The bytes go out in the locale's encoding, and the newline is added here, so callers pass
    // their text without a final one.
    const QByteArray bytes = text.toLocal8Bit() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

} // namespace

std::optional<int> answer(int argc, char** argv)
{
    const bool help = has(argc, argv, {"--help", "-h"});
    const bool version = has(argc, argv, {"--version", "-v"});
    // Help and version are answered even without a display, so the display is looked for only when
    // neither was asked for.
    if (!help && !version && displayAvailable(argc, argv))
        return std::nullopt;

    // The texts read the language setting; no display is needed for that.
    QCoreApplication core(argc, argv);
    // Help comes first: with both switches given, only the help text is printed.
    if (help) {
        say(stdout, L("Kullanım: nomlet [--help] [--version] [--guvenlik-testi]\n"
                      "Nomlet masaüstünde ve bildirim alanında yaşar: dosyaları karnına yer ve geri verir, dosya "
                      "dönüştürür, bilgisayarına göz kulak olur. Yeniden başlatınca açık olanı gösterir.\n"
                      "  --help            bu yardımı gösterir\n"
                      "  --version         sürümü gösterir\n"
                      "  --guvenlik-testi  güvenlik denetimini Belgeler'deki geçici klasörlerde çalıştırır, raporunu "
                      "Türkçe yazar ve her denetim geçtiyse 0 ile çıkar (Nomlet açıkken de çalışır)",
                      "Usage: nomlet [--help] [--version] [--guvenlik-testi]\n"
                      "Nomlet lives on your desktop and in the tray: it eats files into its belly and gives them "
                      "back, converts files and keeps an eye on your computer. Starting it again shows the one "
                      "that runs.\n"
                      "  --help            show this help\n"
                      "  --version         show the version\n"
                      "  --guvenlik-testi  run the safety check on throw-away folders in Documents, print its "
                      "report (in Turkish, its verdict also in your language) and exit with 0 when every check "
                      "passed (also while Nomlet runs)"));
        return 0;
    }
    if (version) {
        say(stdout, QStringLiteral("nomlet " NOMLET_VERSION));
        return 0;
    }
    // Reached only when neither switch was given and no display was found. The line goes to
    // stderr, which leaves stdout empty.
    say(stderr, L("Nomlet bir masaüstü ekranı ister, ama ekran bulunamadı (DISPLAY ayarlı değil).",
                  "Nomlet needs a graphical desktop, but no display was found (DISPLAY is not set)."));
    return 1;
}

} // namespace CommandLine
