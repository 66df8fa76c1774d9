#include "frame/views/LaunchPicture.h"

#include "platform/AtomicFile.h"
#include "platform/Paths.h"
#include "platform/views/Overlay.h"
#include "platform/views/ShapedWindow.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QEvent>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QThreadPool>
#include <QTimer>

namespace {

constexpr const char* kKeyText = "nomlet";
// A kept first frame is the monster's window at most: anything larger is not ours.
constexpr qint64 kMaxBytes = 4 * 1024 * 1024;
constexpr int kMaxSide = 4096;

// The key as it is written into the picture: a PNG text is no place for
// the look's own text.
QByteArray digest(const QByteArray& key)
{
    return QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex();
}

// Paints the kept picture, every pixel of it, the clear ones too.
class PictureWindow : public QWidget {
public:
    PictureWindow(QImage picture, LaunchPicture& owner)
        : m_picture(std::move(picture))
        , m_owner(owner)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(QPointF(0, 0), m_picture);
        // Flushed to the server once this returns: told after that.
        if (m_owner.onPainted)
            QTimer::singleShot(0, this, [this] {
                if (m_owner.onPainted)
                    m_owner.onPainted();
            });
    }

private:
    QImage m_picture;
    LaunchPicture& m_owner;
};

} // namespace

LaunchPicture::LaunchPicture(QString file, QByteArray look)
    : m_file(std::move(file))
    , m_look(std::move(look))
{
}

LaunchPicture::~LaunchPicture()
{
    delete m_window;
}

QString LaunchPicture::standardFile()
{
    return Paths::cacheDir() + QStringLiteral("/ilk-kare.png");
}

QByteArray LaunchPicture::key(const QByteArray& look, QSize size, qreal dpr)
{
    return look + ' ' + QByteArray::number(size.width()) + 'x' + QByteArray::number(size.height()) + '@'
        + QByteArray::number(dpr, 'g', 4) + ' ' + QCoreApplication::applicationVersion().toUtf8();
}

QImage LaunchPicture::read(const QString& file, const QByteArray& key)
{
    if (key.isEmpty())
        return {};
    const AtomicFile::Contents contents = AtomicFile::read(file, kMaxBytes);
    if (!contents.ok)
        return {};
    QBuffer buffer;
    buffer.setData(contents.bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kMaxSide || size.height() > kMaxSide
        || reader.text(QLatin1String(kKeyText)) != QLatin1String(digest(key)))
        return {};
    QImage picture = reader.read();
    if (picture.isNull())
        return {};
    return picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

bool LaunchPicture::keep(const QString& file, const QByteArray& key, const QImage& frame)
{
    if (frame.isNull() || !Paths::makePrivateDir(QFileInfo(file).absolutePath()))
        return false;
    QImage picture = frame;
    picture.setDevicePixelRatio(1);
    picture.setText(QLatin1String(kKeyText), QLatin1String(digest(key)));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "PNG"))
        return false;
    return AtomicFile::write(file, png, 0600).ok();
}

bool LaunchPicture::show(const QRect& frame, qreal dpr)
{
    if (m_window || frame.isEmpty() || !(dpr > 0))
        return false;
    const QSize pixels(qRound(frame.width() * dpr), qRound(frame.height() * dpr));
    const QByteArray wanted = key(m_look, pixels, dpr);
    QImage picture = read(m_file, wanted);
    if (picture.size() != pixels)
        return false;
    m_kept = wanted;
    picture.setDevicePixelRatio(dpr);
    // Cut to the monster's outline: without a compositing manager the clear
    // pixels would show black, and with one the cut lies under the monster.
    const QRegion outline = ShapedWindow::silhouette(picture);
    auto* window = new PictureWindow(picture, *this);
    Overlay::prepare(window);
    window->setGeometry(frame);
    if (dpr == 1)
        window->setMask(outline);
    else
        window->setMask(QTransform::fromScale(1 / dpr, 1 / dpr).map(outline));
    window->show();
    m_window = window;
    return true;
}

bool LaunchPicture::shown() const
{
    return m_window && m_window->isVisible();
}

