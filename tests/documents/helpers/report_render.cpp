// Lays out a report page off screen in the web engine and prints every
// request the page makes ("REQUEST <url>"), what it shows ("TITLE", "FRAME
// <height>") and "LOADED ok" or "LOADED failed". Argument: the page's path.
// With a second argument, a PDF's path, it prints the page there on pages of
// 1280 x 720 CSS pixels instead and says "PRINTED ok" (a web deck).
#include <QApplication>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>

#include <cstdio>

namespace {

class Watch : public QWebEngineUrlRequestInterceptor {
public:
    void interceptRequest(QWebEngineUrlRequestInfo& info) override
    {
        std::printf("REQUEST %s\n", info.requestUrl().toString().toUtf8().constData());
        std::fflush(stdout);
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    // A private profile: no cache or cookies of anyone's.
    QWebEngineProfile profile;
    Watch watch;
    profile.setUrlRequestInterceptor(&watch);
    QWebEnginePage page(&profile);
    // As a browser opens a file: it may reach the network, so the page's own
    // policy is all that keeps it from doing so.
    page.settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    QObject::connect(&page, &QWebEnginePage::pdfPrintingFinished, &app, [&](const QString&, bool ok) {
        std::printf("PRINTED %s\n", ok ? "ok" : "failed");
        std::fflush(stdout);
        app.quit();
    });
    QObject::connect(&page, &QWebEnginePage::loadFinished, &app, [&](bool ok) {
        std::printf("LOADED %s\n", ok ? "ok" : "failed");
        if (argc > 2) {
            // Time for anything the page might still try to fetch; 1280 x 720
            // CSS pixels are 960 x 540 points.
            QTimer::singleShot(1000, &app, [&] {
                const QPageLayout layout(QPageSize(QSizeF(960, 540), QPageSize::Point), QPageLayout::Portrait,
                                         QMarginsF(0, 0, 0, 0));
                page.printToPdf(QString::fromLocal8Bit(argv[2]), layout);
            });
            return;
        }
        // Time for the frame's scripts, its pictures and the height message.
        QTimer::singleShot(2500, &app, [&] {
            page.runJavaScript(QStringLiteral("document.title + '\\n' + document.getElementById('r').style.height"),
                               [&](const QVariant& result) {
                                   const QStringList parts = result.toString().split('\n');
                                   std::printf("TITLE %s\nFRAME %s\n", parts.value(0).toUtf8().constData(),
                                               parts.value(1).toUtf8().constData());
                                   std::fflush(stdout);
                                   app.quit();
                               });
        });
    });
    page.load(QUrl::fromLocalFile(QString::fromLocal8Bit(argv[1])));
    QTimer::singleShot(60000, &app, [&] { app.exit(3); });
    return app.exec();
}
