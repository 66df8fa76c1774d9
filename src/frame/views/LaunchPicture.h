#pragma once

#include <QByteArray>
#include <QImage>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class MonsterView;

// The monster's first frame of the last start, kept in the cache, so that
// the next start shows the monster at once, long before its renderer is
// made (a software rasteriser takes a second or more for the first frame).
// It shows only when it was drawn for the same look (the caller's key), size,
// pixel ratio and build; it goes once the monster's own window has painted
// its first frame, and that frame is kept for the next start when it was
// drawn for anything else.
class LaunchPicture {
public:
    // `file` is where the picture is kept; `look` names what the monster wears.
    LaunchPicture(QString file, QByteArray look);
    ~LaunchPicture();
    LaunchPicture(const LaunchPicture&) = delete;
    LaunchPicture& operator=(const LaunchPicture&) = delete;

    // Shows the kept picture at `frame` when it was drawn for this look at
    // that size and `dpr`; false (nothing shown) otherwise.
    bool show(const QRect& frame, qreal dpr);
    bool shown() const;
    // Called when the picture has been painted.
    std::function<void()> onPainted;
    // Once `monster` painted its first frame, the picture goes and that
    // frame, drawn for `look`, is kept unless it is kept already.
    void handOver(MonsterView* monster, const QByteArray& look);

    // What a picture is kept for: the look, its size in device pixels, the
    // pixel ratio and the build.
    static QByteArray key(const QByteArray& look, QSize size, qreal dpr);
    // The kept picture when it was drawn for `key`, else a null image.
    static QImage read(const QString& file, const QByteArray& key);
    // Keeps `frame` for `key`, whole or not at all, readable by the user alone.
    static bool keep(const QString& file, const QByteArray& key, const QImage& frame);
    // Where the program keeps it.
    static QString standardFile();

private:
    QString m_file;
    QByteArray m_look;
    QByteArray m_kept; // the key of the picture kept now
    QPointer<QWidget> m_window;
};
