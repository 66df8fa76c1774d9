// Lays out a web deck off screen in the web engine, prints every request the
// page makes ("REQUEST <url>") and prints the deck to a PDF of 1280 x 720 px
// pages. Arguments: the deck's path and the PDF's path. Says "PRINTED ok".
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
    if (argc < 3)
        return 2;
    QWebEngineProfile profile;
    Watch watch;
    profile.setUrlRequestInterceptor(&watch);
    QWebEnginePage page(&profile);
    // As a browser opens a file: only the page's own policy keeps it offline.
    page.settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    QObject::connect(&page, &QWebEnginePage::pdfPrintingFinished, &app, [&](const QString&, bool ok) {
        std::printf("PRINTED %s\n", ok ? "ok" : "failed");
        std::fflush(stdout);
        app.quit();
    });
    QObject::connect(&page, &QWebEnginePage::loadFinished, &app, [&](bool ok) {
        std::printf("LOADED %s\n", ok ? "ok" : "failed");
        // Time for anything the page might still try to fetch.
        QTimer::singleShot(1000, &app, [&] {
            // 1280 x 720 CSS pixels are 960 x 540 points.
            const QPageLayout layout(QPageSize(QSizeF(960, 540), QPageSize::Point), QPageLayout::Portrait,
                                     QMarginsF(0, 0, 0, 0));
            page.printToPdf(QString::fromLocal8Bit(argv[2]), layout);
        });
    });
    page.load(QUrl::fromLocalFile(QString::fromLocal8Bit(argv[1])));
    QTimer::singleShot(60000, &app, [&] { app.exit(3); });
    return app.exec();
}
