// nomlet-page-measure: lays out the HTML read from standard input in an
// off-screen web view of the given size, runs the given script once the page
// has loaded and prints the script's text answer. The page is loaded without
// a base address in a profile that keeps nothing; it may not navigate and
// every request other than the page itself is refused.
// Arguments: width, height, script. Exit 0 with the answer, 1 when the page
// did not load or the answer was not text, 2 on wrong arguments.
#include <QApplication>
#include <QFile>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

#include <cstdio>

namespace {

class RefuseRequests : public QWebEngineUrlRequestInterceptor {
public:
    void interceptRequest(QWebEngineUrlRequestInfo& info) override
    {
        // The page itself comes as a data address; nothing else may load.
        if (info.requestUrl().scheme() != QLatin1String("data"))
            info.block(true);
    }
};

class Page : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl&, NavigationType type, bool) override
    {
        // Loading the given text is the only navigation: no link, form,
        // history move or reload.
        return type == NavigationTypeOther || type == NavigationTypeTyped;
    }
};

} // namespace

int main(int argc, char** argv)
{
    // Never on a screen, whatever the session.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --no-proxy-server");
    QApplication app(argc, argv);
    if (argc < 4)
        return 2;
    const int width = QString::fromLocal8Bit(argv[1]).toInt();
    const int height = QString::fromLocal8Bit(argv[2]).toInt();
    const QString script = QString::fromUtf8(argv[3]);
    if (width <= 0 || height <= 0)
        return 2;
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly))
        return 1;
    const QString html = QString::fromUtf8(input.readAll());

    QWebEngineProfile profile; // off the record: no cookies, cache or storage kept
    RefuseRequests refuse;
    profile.setUrlRequestInterceptor(&refuse);
    Page page(&profile);
    page.settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    QWebEngineView view;
    view.setPage(&page);
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.resize(width, height);
    view.show();

    int code = 1;
    QObject::connect(&page, &QWebEnginePage::loadFinished, &app, [&](bool ok) {
        if (!ok) {
            app.exit(1);
            return;
        }
        page.runJavaScript(script, [&](const QVariant& answer) {
            if (answer.typeId() == QMetaType::QString) {
                std::fputs(answer.toString().toUtf8().constData(), stdout);
                std::fflush(stdout);
                code = 0;
            }
            app.exit(code);
        });
    });
    page.setHtml(html, QUrl());
    return app.exec();
}
