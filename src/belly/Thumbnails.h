#pragma once

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>

#include <memory>

class QThreadPool;

// Pictures of the belly's items for the inventory grid, made off the main
// thread: pictures scaled with their orientation applied, a PDF's first
// page, one frame of a video, else the desktop's thumbnail cache. Items
// without any give a null image and the view keeps the file's icon.
class Thumbnails : public QObject {
    Q_OBJECT
public:
    // Longest side in pixels: 60 points at scale 2.
    static constexpr int kPixels = 120;

    explicit Thumbnails(QObject* parent = nullptr);
    ~Thumbnails() override;

    // Asks for `path`'s picture under `id`, once: a request for an id that
    // is cached, pending or known to have none is ignored. The answer comes
    // as ready() on the main thread.
    void request(const QString& id, const QString& path);
    // Drops a pending request that has not started (its cell left the screen).
    void forget(const QString& id);
    // The cached picture; null when none is cached.
    QImage cached(const QString& id) const;
    bool pending(const QString& id) const;

    // Makes one picture now, on the calling thread; null when none.
    static QImage make(const QString& path, int pixels = kPixels);

signals:
    void ready(const QString& id, const QImage& image);

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
    QThreadPool* m_pool;
    QCache<QString, QImage> m_cache; // cost: bytes
    QSet<QString> m_none;
};
