/*
 * Shows a quick look at one file, reading it on a pool thread while the window already displays
 * the file's icon and name. showFile() presents this placeholder, starts load() on the worker and
 * hands the result back to the main thread, where present() fills the view and fit() sizes and
 * places the window. A counter, m_generation, ties each result to the request that started it; a
 * newer request or closing the window makes older results stale. Text goes into a plain text view
 * and everything else into a scroll area, with one of the two visible at a time.
 */
#include "belly/views/PreviewWindow.h"

#include "belly/views/BellyWidgets.h"
#include "base/Lang.h"
#include "platform/MainThread.h"
#include "privacy/PdfText.h"
#include "ui/Panel.h"
#include "ui/BellyPanel.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeDatabase>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QThreadPool>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

// The largest content area. It limits the decoded picture size, the rendered page size and the
// window size in fit().
const QSize kBox(560, 640);
// The narrowest window, so that the title and the frame's buttons fit.
constexpr int kMinWidth = 240;
// A little room, so that content of exactly the viewport's size shows no scroll bar.
constexpr int kSlack = 4;

class PanelBackground : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        BellyPanel::paint(p, rect());
    }
};

} // namespace

PreviewWindow::PreviewWindow(QWidget* parent)
    : QWidget(parent, Qt::Dialog)
    , m_title(BellyWidgets::label({}, 13, QFont::DemiBold, Palette::ink()))
    , m_scroll(new QScrollArea)
    , m_text(new QPlainTextEdit)
{
    // Closing only hides the window, so the same object can take another showFile() afterwards.
    setAttribute(Qt::WA_DeleteOnClose, false);
    resize(kBox + QSize(40, 80));
    auto* background = new PanelBackground(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(background);
    auto* layout = new QVBoxLayout(background);
    m_body = layout;
    layout->setContentsMargins(16, 12, 16, 16);
    layout->setSpacing(10);
    layout->addWidget(m_title);
    m_title->setTextInteractionFlags(Qt::NoTextInteraction);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    layout->addWidget(m_scroll, 1);
    m_text->setReadOnly(true);
    m_text->setFrameShape(QFrame::NoFrame);
    m_text->setStyleSheet(QStringLiteral("QPlainTextEdit { background: rgba(0,0,0,51); color: rgb(237,230,255);"
                                         " border-radius: 10px; padding: 8px; }"));
    QFont mono(QStringLiteral("monospace"));
    // The hint lets Qt choose another fixed-width font where no family called "monospace" is
    // found.
    mono.setStyleHint(QFont::Monospace);
    mono.setPixelSize(12);
    m_text->setFont(mono);
    layout->addWidget(m_text, 1);
    m_text->hide();
}

PreviewWindow::~PreviewWindow()
{
    ++m_generation;
}

// Runs on a worker thread, so it is static, touches no widget and returns QImages, not QPixmaps.
// Whatever can't be read comes back as Type::other, which present() shows as icon and name. The
// order of the checks matters: a format that is both picture and text, such as SVG where Qt can
// read it, is shown as a picture.
PreviewWindow::Content PreviewWindow::load(const QString& path, const QSize& box)
{
    Content content;
    const QFileInfo info(path);
    if (!info.isFile())
        return content;
    const QMimeType mime = QMimeDatabase().mimeTypeForFile(info);

    if (mime.inherits(QStringLiteral("application/pdf"))) {
        if (auto pdf = PdfText::open(path)) {
            // A 10-page PDF gives 3 pages and a 2-page one gives 2. A page that fails to render is
            // skipped, and the type becomes pdf only if at least one page was made.
            for (int i = 0; i < std::min(kPdfPages, pdf->pageCount()); ++i) {
                const QImage page = pdf->renderPage(i, QSizeF(box.width(), box.height()));
                if (!page.isNull())
                    content.pages << page;
            }
            if (!content.pages.isEmpty())
                content.type = Content::Type::pdf;
        }
        // Returns even when the PDF could not be opened, so a broken one ends as icon and name and
        // is not tried as a picture or text.
        return content;
    }

    QImageReader reader(path);
    reader.setAutoTransform(true);
    if (reader.canRead()) {
        // Read from the header before decoding. A 4000 by 3000 picture is decoded at 560 by 420,
        // while a 300 by 200 one keeps its size. If the format doesn't report a size, the picture
        // is decoded in full.
        const QSize size = reader.size();
        // Decode big pictures at the size shown, not at their own.
        if (size.isValid() && (size.width() > box.width() || size.height() > box.height()))
            reader.setScaledSize(size.scaled(box, Qt::KeepAspectRatio));
        const QImage image = reader.read();
        if (!image.isNull()) {
            content.type = Content::Type::image;
            content.pages << image;
        }
        return content;
    }

    if (mime.inherits(QStringLiteral("text/plain"))) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = file.read(kTextBytes);
            // A file of exactly 65536 bytes is at its end after the read and counts as whole; one
            // byte more sets the mark that makes present() add an ellipsis.
            content.cut = !file.atEnd();
            content.type = Content::Type::text;
            content.text = QString::fromUtf8(bytes);
        }
    }
    return content;
}

void PreviewWindow::showFile(const QString& path)
{
    m_path = path;
    // Each request takes its own number. If file A got 1 and file B then got 2, A's late result
    // still carries 1 and is dropped in the callback below.
    const quint64 generation = ++m_generation;
    setWindowTitle(QFileInfo(path).fileName());
    m_title->setText(QFileInfo(path).fileName());
    m_content = Content();
    m_loading = true;
    present(m_content);
    // Over the hub's popup a window of its own would close the hub; the
    // preview then opens as a popup beside it and closes like one.
    QWidget* popup = QApplication::activePopupWidget();
    const Qt::WindowFlags wanted = popup ? (Qt::Popup | Qt::FramelessWindowHint) : Qt::WindowFlags(Qt::Dialog);
    // setWindowFlags() hides the window, so it is called only when the kind of window changes, and
    // show() has to come after it. If the preview itself is the active popup, its flags stay as
    // they are.
    if (popup != this && windowFlags() != wanted)
        setWindowFlags(wanted);
    // Null when there is no other popup, and then placeBeside() leaves the window where it is.
    m_beside = popup && popup != this ? popup : nullptr;
    fit(m_content);
    show();
    raise();
    if (!popup)
        activateWindow();
    const std::function<void(Content)> show = guarded(this, [this, generation](const Content& content) {
        if (m_generation != generation)
            return;
        m_loading = false;
        m_content = content;
        present(content);
        fit(content);
        emit loaded();
    });
    // The worker gets copies of the path and the callback and uses no member of the window.
    // onMain() brings the result back, because present() and fit() work on widgets.
    QThreadPool::globalInstance()->start([show, path] {
        Content content = load(path, kBox);
        onMain([show, content = std::move(content)] { show(content); });
    });
}

// Replaces whatever was shown before. It reads m_path for the placeholder, so showFile() sets the
// path first.
void PreviewWindow::present(const Content& content)
{
    if (QWidget* old = m_scroll->takeWidget())
        old->deleteLater();
    const bool text = content.type == Content::Type::text;
    m_text->setVisible(text);
    m_scroll->setVisible(!text);
    if (text) {
        m_text->setPlainText(content.cut ? content.text + QStringLiteral("\n…") : content.text);
        return;
    }
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setSpacing(12);
    layout->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    if (content.type == Content::Type::other) {
        // The file's icon and name while loading, and for anything else.
        const QFileInfo info(m_path);
        auto* icon = new QLabel(column);
        icon->setPixmap(QFileIconProvider().icon(info).pixmap(QSize(128, 128), devicePixelRatioF()));
        icon->setAlignment(Qt::AlignCenter);
        // The stretches above and below keep the icon and name in the vertical middle of the view.
        layout->addStretch(1);
        layout->addWidget(icon, 0, Qt::AlignHCenter);
        QLabel* name = BellyWidgets::label(info.fileName(), 13, QFont::Normal, Palette::muted(), column);
        name->setAlignment(Qt::AlignCenter);
        name->setWordWrap(true);
        layout->addWidget(name);
        layout->addStretch(1);
    } else {
        for (const QImage& page : content.pages) {
            auto* label = new QLabel(column);
            // The conversion to QPixmap is done here because pixmaps belong to the GUI thread.
            label->setPixmap(QPixmap::fromImage(page));
            label->setAlignment(Qt::AlignCenter);
            layout->addWidget(label, 0, Qt::AlignHCenter);
        }
    }
    m_scroll->setWidget(column);
    // setWidget() switches the fill on, so it is switched off after that call.
    column->setAutoFillBackground(false); // the panel shows through
}

// Call it after present(), as it measures the widget put there. A column hint of 420 by 320 gives
// an inner size of 424 by 324; with 32 pixels of side margins and a narrow title, the window
// becomes 456 wide.
void PreviewWindow::fit(const Content& content)
{
    // Text reads best wide; anything else takes the size it shows at.
    QSize inner = kBox;
    if (content.type != Content::Type::text && m_scroll->widget()) {
        inner = m_scroll->widget()->sizeHint() + QSize(kSlack, kSlack);
        // Content too tall for the box will get a vertical scroll bar, so its width is added to
        // keep the bar from taking room from the content and causing sideways scrolling.
        if (inner.height() > kBox.height())
            inner.rwidth() += style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_scroll);
        inner = inner.boundedTo(kBox);
    }
    const QMargins m = m_body->contentsMargins();
    const int chrome = m.left() + m.right();
    // A long title widens the window only up to 560 + 32 = 592 pixels.
    const int width = std::clamp(std::max(inner.width(), m_title->sizeHint().width()) + chrome, kMinWidth,
                                 kBox.width() + chrome);
    const int height = inner.height() + m_title->sizeHint().height() + m_body->spacing() + m.top() + m.bottom();
    resize(width, height);
    placeBeside();
}

void PreviewWindow::placeBeside()
{
    // Beside the hub's popup, on the side with room.
    if (!m_beside)
        return;
    // m_beside is a QPointer, so it turns null if the hub's popup is destroyed.
    const QRect hub = m_beside->frameGeometry();
    const QScreen* screen = m_beside->screen();
    const QRect area = screen ? screen->availableGeometry() : hub;
    // The left side is tried first, with a gap of 8 pixels. QRect::right() is the last pixel
    // inside, so adding 9 leaves the same gap on the other side. With a hub from 100 to 499 and a
    // 400-wide window, x would be -308, so the window goes to 508. If neither side fits, it starts
    // at the screen's left edge.
    int x = hub.left() - 8 - width();
    if (x < area.left())
        x = hub.right() + 9 <= area.right() - width() ? hub.right() + 9 : area.left();
    // Lines up with the hub's top but moves up to stay on screen: in an area 1080 high, a window
    // 700 high starts at 380 at the lowest. The max() keeps the upper bound from falling below the
    // lower one when the window is taller than the area, which std::clamp requires.
    const int y = std::clamp(hub.top(), area.top(), std::max(area.top(), area.bottom() + 1 - height()));
    move(x, y);
}

void PreviewWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Space) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PreviewWindow::closeEvent(QCloseEvent* event)
{
    // Makes a load still under way stale, so loaded() doesn't follow closed(). The dropped
    // callback can no longer clear m_loading, so that is done here.
    ++m_generation;
    m_loading = false;
    QWidget::closeEvent(event);
    emit closed();
}
