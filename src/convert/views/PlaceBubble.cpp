/*
 * Asks where converted files should go and passes on at most one answer for each showing. show()
 * takes a number from begin(), wraps the caller's callback so that it runs only if claim() accepts
 * that number, and gives the same wrapped answer to the four buttons and to the timeout. The view
 * starts with the file's icon; a pool thread then makes the thumbnail, which replaces the icon
 * once it is back on the main thread.
 */
#include "convert/views/PlaceBubble.h"

#include "base/Lang.h"
#include "convert/CardPlacement.h"
#include "convert/RingLook.h"
#include "convert/views/CardView.h"
#include "platform/MainThread.h"
#include "ui/Panel.h"
#include "ui/Draw.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QThreadPool>

namespace {

// bodyHeight(), layOut() and paintBody() all build on these sizes, so the card's height and its
// contents change together.
constexpr double kPad = 14;
constexpr double kPreview = 64;
constexpr double kButtonHeight = 32;
constexpr double kGap = 10;

// The largest rectangle of the image's shape that fits the box, centred in it. Small images are
// enlarged too: 200 x 100 in a 58 x 58 box becomes 58 x 29, with 14.5 left free above and below.
QRectF fitted(const QSizeF& image, const QRectF& box)
{
    const QSizeF size = image.scaled(box.size(), Qt::KeepAspectRatio);
    return QRectF(box.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

class PlaceBubbleView : public CardView {
public:
    PlaceBubbleView(QStringList files, QString title, std::function<void(PlaceBubble::Choice)> answer)
        : CardView(CardPlacement::kPlaceSize)
        , m_files(std::move(files))
        , m_title(std::move(title))
        , m_answer(std::move(answer))
    {
        // Only the first file is pictured. With an empty list the icon stays null and paintBody()
        // leaves the tile blank.
        if (!m_files.isEmpty())
            m_icon = QFileIconProvider().icon(QFileInfo(m_files.first())).pixmap(96).toImage();
    }

    void loadThumb(const std::function<QImage(const QString&, int)>& thumbnail)
    {
        if (m_files.isEmpty() || !thumbnail)
            return;
        // The primary screen sets the sharpness, whichever screen the card is on; without a screen
        // 2.0 is assumed. At 2.0 the thumbnail is asked for at 232 pixels.
        const double scale = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->devicePixelRatio() : 2.0;
        const int pixels = int(116 * scale);
        auto apply = guarded(this, [this](const QImage& image) {
            m_thumb = image;
            update();
        });
        // The task holds its own copies of the function, path and size, so it reads no member of
        // the view while on the pool thread.
        QThreadPool::globalInstance()->start([thumbnail, path = m_files.first(), pixels, apply] {
            const QImage image = thumbnail(path, pixels);
            // A null image is dropped here, which leaves the icon in place.
            if (!image.isNull())
                onMain([apply, image] { apply(image); });
        });
    }

protected:
    // Adds up to 174: two rows of buttons 8 apart below the preview, with padding at both ends.
    double bodyHeight() const override { return kPad + kPreview + kGap + kButtonHeight + 8 + kButtonHeight + kPad; }

    void layOut(const QRectF& body) const override
    {
        using Choice = PlaceBubble::Choice;
        // Two equal columns with a gap of 8 between them. A body 300 wide gives 132 for each
        // button: the first starts at 14, the second at 154 and ends at 286, leaving the same 14
        // at the right.
        const double w = (body.width() - 2 * kPad - 8) / 2;
        const double y1 = body.top() + kPad + kPreview + kGap;
        const double y2 = y1 + kButtonHeight + 8;
        const double x1 = body.left() + kPad, x2 = x1 + w + 8;
        // Each button keeps its own copy of the answer function along with its choice, so pressing
        // it needs nothing else from the view.
        auto button = [this](QRectF r, const char* icon, QString text, bool primary, Choice c) {
            return Button{r, QString::fromLatin1(icon), std::move(text), primary, [answer = m_answer, c] { answer(c); }};
        };
        m_buttons = {
            button({x1, y1, w, kButtonHeight}, "arrow.uturn.backward", L("Orijinalin yanına", "Next to original"), true,
                   Choice::beside),
            button({x2, y1, w, kButtonHeight}, "desktopcomputer", L("Masaüstüne", "Desktop"), false, Choice::desktop),
            button({x1, y2, w, kButtonHeight}, "folder", L("Klasör seç…", "Choose folder…"), false, Choice::choose),
            button({x2, y2, w, kButtonHeight}, "tray.full", L("Karnımda kalsın", "Keep in belly"), false, Choice::keep),
        };
    }

    void paintBody(QPainter& p, const QRectF& body) override
    {
        const QRectF preview(body.left() + kPad, body.top() + kPad, kPreview, kPreview);
        p.setPen(Qt::NoPen);
        p.setBrush(RingLook::lilac());
        p.drawRoundedRect(preview, 8, 8);
        // The thumbnail wins as soon as there is one; the icon gets a wider margin, 6 instead of
        // 3.
        if (!m_thumb.isNull())
            p.drawImage(fitted(m_thumb.size(), preview.adjusted(3, 3, -3, -3)), m_thumb);
        else if (!m_icon.isNull())
            p.drawImage(fitted(m_icon.size(), preview.adjusted(6, 6, -6, -6)), m_icon);
        if (m_files.size() >= 2) {
            const QString count = QString::number(m_files.size());
            const QFont font = Draw::font(11, QFont::Black);
            const QFontMetricsF metrics(font);
            const QSizeF size(metrics.horizontalAdvance(count) + 12, metrics.height() + 4);
            // Anchored by its right edge, 6 past the preview, so a longer number widens the badge
            // to the left and not into the text.
            const QRectF badge(QPointF(preview.right() + 6 - size.width(), preview.top() - 6), size);
            p.setBrush(Palette::tongue());
            p.drawPath(Draw::capsule(badge));
            p.setPen(Qt::white);
            p.setFont(font);
            p.drawText(badge, Qt::AlignCenter, count);
        }

        const double x = preview.right() + 12;
        const double width = body.right() - kPad - x;
        double y = preview.top() + 2;
        p.setPen(RingLook::soft());
        p.setFont(Draw::font(12, QFont::Bold));
        p.drawText(QRectF(x, y, width, 16), Qt::AlignLeft | Qt::AlignVCenter, L("Hazır!", "Done!"));
        y += 19;
        const QFont titleFont = Draw::font(14, QFont::Black);
        p.setPen(RingLook::ink());
        p.setFont(titleFont);
        // Cut in the middle, so a long file name keeps its beginning and its extension.
        p.drawText(QRectF(x, y, width, 19), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetricsF(titleFont).elidedText(m_title, Qt::ElideMiddle, width));
        y += 22;
        const QFont subFont = Draw::font(11, QFont::Medium);
        p.setPen(RingLook::soft());
        p.setFont(subFont);
        const double line = QFontMetricsF(subFont).lineSpacing();
        p.drawText(QRectF(x, y, width, 2 * line + 1), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                   L("Şu an karnımda. Nereye koyayım?", "It's in my belly. Where should I put it?"));
    }

private:
    QStringList m_files;
    QString m_title;
    std::function<void(PlaceBubble::Choice)> m_answer;
    QImage m_thumb;
    QImage m_icon;
};

} // namespace

void PlaceBubble::show(QWidget* above, const QStringList& files, const QString& title,
                       std::function<void(Choice)> onChoice)
{
    const int showing = begin();
    auto answer = guarded(this, [this, showing, onChoice = std::move(onChoice)](Choice choice) {
        if (claim(showing) && onChoice)
            onChoice(choice);
    });
    auto* view = new PlaceBubbleView(files, title, answer);
    // Time running out answers like the keep button and goes through the same claim, so it can't
    // add a second answer after a press.
    open(above, view, kTimeoutMs, [answer] { answer(Choice::keep); });
    // `thumbnail` is read here, so it must be set before show(); without it the icon remains.
    view->loadThumb(thumbnail);
}
