// Another app on the same display. "own TEXT [--secret]" copies TEXT (marked
// secret the way password managers mark it), prints "owned" and keeps the
// clipboard until it is taken or the program is ended; "read" prints the
// plain text and the file locations on the clipboard, one a line.
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (args.value(0) == "read") {
        const QMimeData* mime = clipboard->mimeData();
        std::printf("text:%s\n", mime ? mime->text().toUtf8().constData() : "");
        for (const QUrl& url : mime ? mime->urls() : QList<QUrl>())
            std::printf("file:%s\n", url.toLocalFile().toUtf8().constData());
        return 0;
    }
    auto* mime = new QMimeData;
    mime->setText(args.value(1));
    if (args.contains("--secret"))
        mime->setData("x-kde-passwordManagerHint", "secret");
    clipboard->setMimeData(mime);
    QObject::connect(clipboard, &QClipboard::changed, &app, [&] {
        if (!clipboard->ownsClipboard())
            app.quit();
    });
    std::printf("owned\n");
    std::fflush(stdout);
    return app.exec();
}
