#pragma once

#include "convert/Converted.h"
#include "convert/Converter.h"
#include "base/Lang.h"
#include "platform/Defaults.h"
#include "platform/ProcessRunner.h"
#include "support/TestHome.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPageSize>
#include <QPdfWriter>
#include "support/QtPrinting.h"
#include "support/SettingsTestDoor.h"

#include <QString>

#include <poppler-qt6.h>

#include <memory>
#include <ostream>


// Real files made in the tests and the peers that read them back.
namespace ConvertFixtures {

inline void setLanguage(const QString& code) { raw(Defaults::standard()).set(Lang::key, code); }

// The path a conversion published; on a failure its text, so that a
// comparison with the expected path shows why.
inline QString output(const Result<QString>& made) { return made ? made.value() : "failed: " + made.error(); }
inline QString output(const Result<Converted>& made) { return made ? made.value().path : "failed: " + made.error(); }

inline QString image(const QString& path, int width, int height, QColor color = QColor(40, 120, 200),
                     const char* format = nullptr)
{
    QImage img(width, height, color.alpha() < 255 ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    img.fill(color);
    QDir().mkpath(QFileInfo(path).absolutePath());
    img.save(path, format);
    return path;
}

// A PDF of `pages` pages of `size` points; each page carries its number as
// text unless `withText` is false.
inline QString pdf(const QString& path, int pages, bool withText = true, QSizeF size = QSizeF(595, 842))
{
    QPdfWriter writer(path);
    writer.setResolution(72);
    writer.setPageSize(QPageSize(size, QPageSize::Point, QString(), QPageSize::ExactMatch));
    writer.setPageMargins(QMarginsF());
    QPainter painter(&writer);
    QFont font("DejaVu Sans");
    font.setPixelSize(std::max(4.0, size.height() / 20));
    painter.setFont(font);
    for (int i = 0; i < pages; ++i) {
        if (i > 0)
            writer.newPage();
        if (withText)
            painter.drawText(QPointF(size.width() * 0.1, size.height() * 0.3), QString("Page %1 text").arg(i + 1));
        else
            painter.fillRect(QRectF(10, 10, size.width() / 2, size.height() / 2), QColor(90, 90, 90));
    }
    painter.end();
    return path;
}

inline std::unique_ptr<Poppler::Document> openPdf(const QString& path)
{
    auto doc = Poppler::Document::load(path);
    return doc && !doc->isLocked() ? std::move(doc) : nullptr;
}

inline int pages(const QString& path)
{
    const auto doc = openPdf(path);
    return doc ? doc->numPages() : -1;
}

inline QSizeF pageSize(const QString& path, int index)
{
    const auto doc = openPdf(path);
    if (!doc)
        return {};
    const auto page = doc->page(index);
    return page ? page->pageSizeF() : QSizeF();
}

inline QByteArray bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline ProcessRunner::Result run(const QString& program, const QStringList& args, int timeoutMs = 120000)
{
    ProcessRunner::Options options;
    options.program = program;
    options.arguments = args;
    options.timeoutMs = timeoutMs;
    return ProcessRunner::run(options);
}

inline QString out(const QString& program, const QStringList& args)
{
    return QString::fromUtf8(run(program, args).stdoutBytes);
}

// The names in a folder, sorted.
inline QStringList listing(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// Runs the asynchronous conversion and waits for its completion on the
// main loop; counts how often it came.
struct Completion {
    QStringList outputs;
    QStringList errors;
    QStringList notes;
    int calls = 0;
};

inline Completion convert(const QStringList& paths, const QString& key, int timeoutMs = 120000)
{
    auto done = std::make_shared<Completion>();
    Converter::convert(paths, Converter::Target{key, {}, {}}, [done](const QStringList& o, const QStringList& e,
                                                                               const QStringList& n) {
        done->outputs = o;
        done->errors = e;
        done->notes = n;
        ++done->calls;
    });
    QElapsedTimer timer;
    timer.start();
    while (done->calls == 0 && timer.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Give a second call, if there were one, the chance to show.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 100)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return *done;
}

} // namespace ConvertFixtures
