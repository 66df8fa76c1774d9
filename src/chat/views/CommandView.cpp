/*
 * Builds and drives the chat panel, which has a talk face and a settings face and picks between
 * them by the chat's readiness. Conversation state lives in the Chat model: gestures call its
 * methods and its send, stop and reset callbacks, and its signals lead back to refresh(), which
 * works out visibility, enabled states and texts anew. Chips, attachments and step rows are
 * replaced as whole sets. Handlers test for a busy chat themselves, because keys and drops do not
 * pass through the disabled buttons. All widgets must exist before the first refresh().
 */
#include "chat/views/CommandView.h"

#include "ai/Connections.h"
#include "base/Lang.h"
#include "base/Palette.h"
#include "chat/Chat.h"
#include "chat/TypedPaths.h"
#include "chat/views/ChatSymbols.h"
#include "chat/views/Dots.h"
#include "ui/Accent.h"
#include "ui/AppIcon.h"
#include "ui/Draw.h"
#include "ui/FlowLayout.h"
#include "ui/MenuTitle.h"
#include "ui/PaintedButton.h"
#include "ui/PanelCard.h"
#include "ui/PanelHeader.h"
#include "ui/Pill.h"
#include "ui/PillLabel.h"
#include "ui/Section2.h"
#include "ui/SymbolButton.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QDragEnterEvent>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>
#include <QVBoxLayout>

namespace {

constexpr int kRowRadius = 14;
constexpr int kFieldFont = 14;
constexpr int kMaxLines = 8;

// The bytes of a dropped picture in a format of its own (image/png…), or
// Qt's image of it (another Qt program's drag).
QByteArray imageData(const QMimeData* mime)
{
    // The first image format with bytes wins and keeps its original encoding; an advertised format
    // may still deliver nothing, in which case the next one is tried.
    for (const QString& format : mime->formats())
        if (format.startsWith(QLatin1String("image/"))) {
            const QByteArray data = mime->data(format);
            if (!data.isEmpty())
                return data;
        }
    if (mime->hasImage()) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        // With no encoded bytes on offer, the decoded image is written into memory as PNG, so the
        // caller gets file contents in both cases.
        qvariant_cast<QImage>(mime->imageData()).save(&buffer, "PNG");
        return png;
    }
    return {};
}

// Looks at the advertised types without fetching the data, which suits the repeated checks during
// a drag. A true result therefore does not promise that imageData() will return bytes.
bool hasImage(const QMimeData* mime)
{
    if (mime->hasImage())
        return true;
    for (const QString& format : mime->formats())
        if (format.startsWith(QLatin1String("image/")))
            return true;
    return false;
}

// URLs of any kind pass here; receive() later keeps the local ones. A null mime object is refused.
bool acceptable(const QMimeData* mime)
{
    return mime && (mime->hasUrls() || hasImage(mime));
}

// ---- the symbols, drawn in the panel's stroke --------------------------------

QPen stroke(const QColor& colour, double width)
{
    QPen pen(colour, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

void microphone(QPainter& p, const QRectF& box, const QColor& colour, bool filled)
{
    const QPointF c = box.center();
    p.setPen(stroke(colour, 1.6));
    p.setBrush(filled ? QBrush(colour) : QBrush(Qt::NoBrush));
    p.drawRoundedRect(QRectF(c.x() - 3, c.y() - 7, 6, 10), 3, 3);
    p.setBrush(Qt::NoBrush);
    // drawArc() takes sixteenths of a degree. Starting at 180 * 16, the left side, and sweeping
    // another 180 * 16 counter-clockwise gives the lower half, a cradle whose lowest point at +5.5
    // is where the stem begins.
    p.drawArc(QRectF(c.x() - 5.5, c.y() - 3, 11, 8.5), 180 * 16, 180 * 16);
    p.drawLine(QPointF(c.x(), c.y() + 5.5), QPointF(c.x(), c.y() + 7.5));
}

void sendArrow(QPainter& p, const QRectF& box, const QColor& colour)
{
    const double d = 22;
    // The disc is 22 across whatever the box measures, so a larger button gains click area without
    // a larger arrow.
    const QRectF circle(box.center().x() - d / 2, box.center().y() - d / 2, d, d);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(circle);
    const QPointF c = circle.center();
    p.setPen(stroke(Palette::bottom(), 2.2));
    p.drawLine(QPointF(c.x(), c.y() + 5), QPointF(c.x(), c.y() - 5));
    p.drawLine(QPointF(c.x() - 4.5, c.y() - 0.5), QPointF(c.x(), c.y() - 5));
    p.drawLine(QPointF(c.x() + 4.5, c.y() - 0.5), QPointF(c.x(), c.y() - 5));
}

void crossCircle(QPainter& p, const QRectF& box, const QColor& colour)
{
    const QPointF c = box.center();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(c, 6, 6);
    p.setPen(stroke(Palette::bottom(), 1.5));
    p.drawLine(c + QPointF(-2.3, -2.3), c + QPointF(2.3, 2.3));
    p.drawLine(c + QPointF(-2.3, 2.3), c + QPointF(2.3, -2.3));
}

// A step's mark: a check in a filled circle when done, three dots in a ring
// while it runs.
class StepMark : public QWidget {
public:
    StepMark(bool running, QWidget* parent = nullptr)
        : QWidget(parent)
        , m_running(running)
    {
        setFixedSize(14, 14);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QPointF c(7, 7);
        if (m_running) {
            p.setPen(stroke(Palette::lavender(), 1.3));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(c, 6, 6);
            p.setPen(Qt::NoPen);
            p.setBrush(Palette::lavender());
            // The offsets -3, 0 and 3 around the centre at 7 put the dots at 4, 7 and 10 across
            // the 14-pixel mark.
            for (int i = -1; i <= 1; ++i)
                p.drawEllipse(c + QPointF(3.0 * i, 0), 1.1, 1.1);
            return;
        }
        p.setPen(Qt::NoPen);
        p.setBrush(Palette::muted());
        p.drawEllipse(c, 6.5, 6.5);
        p.setPen(stroke(Palette::bottom(), 1.6));
        p.drawLine(c + QPointF(-3, 0), c + QPointF(-0.8, 2.4));
        p.drawLine(c + QPointF(-0.8, 2.4), c + QPointF(3.2, -2.4));
    }

private:
    // Set once at construction: rebuildSteps() makes new marks when a step finishes instead of
    // switching old ones.
    bool m_running;
};

// The input row's ground: dark, rounded, its outline telling of focus and drags.
class InputRow : public QWidget {
public:
    std::function<double()> outline; // the outline's opacity
    // Both callbacks are asked during painting, so a change in what they report shows after a
    // plain update(). When unset, they fall back to a width of 1 and an opacity of 0.15.
    std::function<double()> width;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double w = width ? width() : 1.0;
        // A pen is centred on its path, so the box is pulled in by half the width. At a width of 2
        // that is 1 pixel per side; without it the outer half of the outline would be cut off.
        const QRectF box = QRectF(rect()).adjusted(w / 2, w / 2, -w / 2, -w / 2);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, int(0.25 * 255)));
        p.drawRoundedRect(box, kRowRadius, kRowRadius);
        p.setPen(QPen(Draw::faded(Accent::chat(), outline ? outline() : 0.15), w));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box, kRowRadius, kRowRadius);
    }
};

// A rounded dark inset behind the answer and the progress.
class Well : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Palette::well());
        p.drawRoundedRect(QRectF(rect()), kRowRadius, kRowRadius);
    }
};

// A capsule on the panel's surface (the add form's fields, the chips).
class Capsule : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(Draw::capsule(QRectF(rect())), Palette::surface());
    }
};

QLabel* note(const QString& text, int pixels = 12)
{
    QLabel* label = Draw::label(text, pixels, Palette::muted());
    label->setWordWrap(true);
    return label;
}

// Adds a capsule to the owner's layout and returns the line edit inside it. The owner must already
// have a layout, since it is used without a check; the capsule owns the edit.
QLineEdit* capsuleField(QWidget* owner)
{
    auto* box = new Capsule;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(12, 8, 12, 8);
    auto* edit = new QLineEdit(box);
    edit->setFrame(false);
    edit->setFont(Draw::font(13));
    QPalette pal = edit->palette();
    pal.setColor(QPalette::Text, Palette::ink());
    pal.setColor(QPalette::PlaceholderText, Draw::faded(Palette::muted(), 0.8));
    pal.setColor(QPalette::Base, Qt::transparent);
    edit->setPalette(pal);
    edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    edit->setStyleSheet(QStringLiteral("background: transparent;"));
    row->addWidget(edit);
    owner->layout()->addWidget(box);
    return edit;
}

} // namespace

CommandView::CommandView(Chat& chat, Given given, QWidget* parent)
    : QWidget(parent)
    , m_chat(chat)
    , m_given(std::move(given))
{
    setAcceptDrops(true);
    setAttribute(Qt::WA_TranslucentBackground);
    // The factory may be absent or give nothing, so m_voice can stay empty and the code that uses
    // it has to test it first.
    if (m_given.dictation && m_given.dictation->make)
        m_voice = m_given.dictation->make();

    auto* body = new QWidget;
    QVBoxLayout* inner = Draw::column(body, 14);

    m_switcher = new SymbolButton(QString(), QString(),
                                  SymbolButton::Style{Draw::font(11, QFont::DemiBold), Palette::ink(),
                                                      Palette::surface(), 10, 5});
    connect(m_switcher, &QAbstractButton::clicked, this, [this] {
        // A new menu is made per click, so it shows the connections and their states as they are
        // now. popup() returns at once, and the menu deletes itself when closed.
        QMenu* menu = switcherMenu();
        menu->popup(m_switcher->mapToGlobal(QPoint(0, m_switcher->height())));
    });
    m_header = new PanelHeader(QString(), QString(), Accent::chat(), m_switcher);
    inner->addWidget(m_header);

    // A panel forced to its settings face has no use for the strip, so it is not even created
    // there.
    if (m_given.companionStrip && !m_given.forceSettings) {
        m_strip = m_given.companionStrip();
        if (m_strip)
            inner->addWidget(m_strip);
    }

    // ---- the talk face ----
    m_talk = new QWidget;
    QVBoxLayout* talk = Draw::column(m_talk, 12);
    m_attachmentRow = new QScrollArea;
    m_attachmentRow->setFrameShape(QFrame::NoFrame);
    m_attachmentRow->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_attachmentRow->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_attachmentRow->setWidgetResizable(true);
    m_attachmentRow->setFixedHeight(30);
    m_attachmentRow->setStyleSheet(QStringLiteral("background: transparent;"));
    m_attachmentRow->viewport()->setAutoFillBackground(false);
    talk->addWidget(m_attachmentRow);
    talk->addWidget(buildInputRow());

    m_chipBox = new QWidget;
    m_chipFlow = new FlowLayout(m_chipBox, 6);
    m_addMode = Pill{Palette::surface(), Palette::ink(), true}.makeBody(QString());
    connect(m_addMode, &QAbstractButton::clicked, this, [this] { setAdding(!m_adding); });
    m_modes = new Section2(QString(), m_chipBox);
    talk->addWidget(m_modes);
    talk->addWidget(buildAddForm());
    talk->addWidget(buildAnswerArea());
    talk->addWidget(buildProgressArea());
    m_hint = note(QString());
    talk->addWidget(m_hint);

    auto* newChatRow = new QHBoxLayout;
    newChatRow->setSpacing(8);
    newChatRow->addStretch(1);
    m_newChat = Pill{Qt::transparent, Palette::muted(), false}.makeBody(QString());
    connect(m_newChat, &QAbstractButton::clicked, this, [this] { startNewChat(); });
    newChatRow->addWidget(m_newChat);
    talk->addLayout(newChatRow);
    inner->addWidget(m_talk);

    // ---- the settings face ----
    m_settings = new QWidget;
    QVBoxLayout* settings = Draw::column(m_settings, 10);
    if (m_given.settingsPage) {
        m_settingsPage = m_given.settingsPage();
        if (m_settingsPage)
            settings->addWidget(m_settingsPage);
    }
    m_settingsNote = note(QString());
    settings->addWidget(m_settingsNote);
    inner->addWidget(m_settings);
    inner->addStretch(1);

    QVBoxLayout* root = Draw::column(this, 0);
    m_card = new PanelCard(Accent::chat(), body);
    root->addWidget(m_card);

    // What the chat already holds counts as seen, so followChat() reacts to later changes and does
    // not fill the field with text typed before this panel existed.
    m_seenTyped = m_chat.typed();
    m_seenShowAdd = m_chat.showAdd();
    // followChat() goes first so that the typed text and the add form's state are taken over
    // before the rest of the panel is worked out from them.
    connect(&m_chat, &Chat::changed, this, [this] {
        followChat();
        refresh();
    });
    connect(&m_chat, &Chat::attachmentsChanged, this, [this] {
        rebuildAttachments();
        refresh();
    });
    connect(&m_chat, &Chat::modesChanged, this, [this] { rebuildChips(); });
    if (m_given.links)
        connect(m_given.links, &Connections::changed, this, [this] { refresh(); });
    if (m_voice) {
        m_voice->onText = [this](const QString& heard) { setText(heard); };
        m_voice->onProblem = [this](const QString& problem) { m_chat.setAnswer(problem); };
        m_voice->onChange = [this] { refresh(); };
    }

    // These calls come last because refresh(), which setAdding() and retranslate() also reach,
    // uses the widgets without null checks.
    rebuildChips();
    rebuildAttachments();
    setAdding(false);
    retranslate();
    refresh();
}

// The voice callbacks capture this panel, so they are cleared before stop(): a final text or state
// change reported while stopping then cannot reach a panel that is being destroyed.
CommandView::~CommandView()
{
    if (m_voice) {
        m_voice->onText = nullptr;
        m_voice->onProblem = nullptr;
        m_voice->onChange = nullptr;
        m_voice->stop();
    }
}

// ---- building ----------------------------------------------------------------

QWidget* CommandView::buildInputRow()
{
    auto* ground = new InputRow;
    // A hovering drag outranks focus: 0.95 while dropping, 0.55 with the cursor in the field, 0.15
    // otherwise. The row must be repainted when either changes, which setDropping() and the event
    // filter do.
    ground->outline = [this] {
        if (m_dropping)
            return 0.95;
        return m_field && m_field->hasFocus() ? 0.55 : 0.15;
    };
    ground->width = [this] { return m_dropping ? 2.0 : 1.0; };
    m_inputRow = ground;
    auto* row = new QHBoxLayout(ground);
    row->setContentsMargins(14, 8, 8, 8);
    row->setSpacing(10);

    m_attach = new PaintedButton(QSize(24, 28), [this](QPainter& p, const QRectF& box, bool hover) {
        ChatSymbols::paint(p, ChatSymbols::Kind::paperclip, box, hover ? Palette::ink() : Palette::muted());
    });
    connect(m_attach, &QAbstractButton::clicked, this, [this] { attachFromPicker(); });
    row->addWidget(m_attach, 0, Qt::AlignVCenter);

    m_field = new QPlainTextEdit;
    m_field->setFrameShape(QFrame::NoFrame);
    m_field->setFont(Draw::font(kFieldFont));
    m_field->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_field->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_field->setTabChangesFocus(true);
    m_field->document()->setDocumentMargin(0);
    m_field->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
    m_field->viewport()->setAutoFillBackground(false);
    QPalette pal = m_field->palette();
    pal.setColor(QPalette::Text, Palette::ink());
    pal.setColor(QPalette::PlaceholderText, Draw::faded(Palette::muted(), 0.8));
    m_field->setPalette(pal);
    // The filter catches Return before the editor turns it into a new line, and sees focus changes
    // that alter the row's outline.
    m_field->installEventFilter(this);
    connect(m_field, &QPlainTextEdit::textChanged, this, [this] {
        const QString now = m_field->toPlainText();
        // The signal does not carry the earlier text, so m_lastText keeps it. pathsTyped() needs
        // both versions to tell what this one change put in.
        const QString old = m_lastText;
        m_lastText = now;
        fitField();
        refresh();
        if (!m_restoring)
            pathsTyped(old, now);
    });
    row->addWidget(m_field, 1, Qt::AlignVCenter);

    m_mic = new PaintedButton(QSize(28, 28), [this](QPainter& p, const QRectF& box, bool) {
        // The look is read from the voice at paint time, so a change in listening needs a repaint
        // and no stored flag.
        const bool on = m_voice && m_voice->listening();
        p.setRenderHint(QPainter::Antialiasing);
        if (on) {
            p.setPen(Qt::NoPen);
            p.setBrush(Draw::faded(Palette::tongue(), 0.18));
            p.drawEllipse(box);
        }
        microphone(p, box, on ? Palette::tongue() : Palette::muted(), on);
    });
    connect(m_mic, &QAbstractButton::clicked, this, [this] {
        if (m_voice)
            m_voice->toggle();
        refresh();
    });
    row->addWidget(m_mic, 0, Qt::AlignVCenter);

    m_dots = new Dots;
    row->addWidget(m_dots, 0, Qt::AlignVCenter);
    m_send = new PaintedButton(QSize(28, 28), [this](QPainter& p, const QRectF& box, bool) {
        p.setRenderHint(QPainter::Antialiasing);
        // The arrow's colour depends on the text and the attachments, neither of which belongs to
        // the button; refresh() therefore calls update() on it.
        sendArrow(p, box, nothingToSend() ? Draw::faded(Palette::muted(), 0.5) : Palette::tongue());
    });
    connect(m_send, &QAbstractButton::clicked, this, [this] { submit(); });
    row->addWidget(m_send, 0, Qt::AlignVCenter);

    // Over the row while a drag hovers: the hint covers its controls.
    m_dropHint = Draw::label(QString(), 13, Palette::ink(), QFont::DemiBold);
    // The hint is a child of the row but not in its layout, so it can lie over the controls. In
    // return its geometry has to be set by hand, on resize and when a drag begins.
    m_dropHint->setParent(ground);
    m_dropHint->setAlignment(Qt::AlignCenter);
    m_dropHint->setAutoFillBackground(false);
    m_dropHint->setStyleSheet(QStringLiteral("background: %1; border-radius: %2px;")
                                  .arg(Palette::bottom().name(QColor::HexRgb))
                                  .arg(kRowRadius));
    m_dropHint->hide();
    ground->installEventFilter(this);
    fitField();
    return ground;
}

QWidget* CommandView::buildAddForm()
{
    m_addForm = new QWidget;
    // This gives the form its layout, which capsuleField() appends to, so it has to come before
    // the two fields.
    Draw::column(m_addForm, 8);
    m_newName = capsuleField(m_addForm);
    m_newPrompt = capsuleField(m_addForm);
    m_saveMode = Pill{Palette::tongue(), Palette::bottom(), false}.makeBody(QString());
    connect(m_saveMode, &QAbstractButton::clicked, this, [this] { saveMode(); });
    // Saving is allowed once both fields hold more than spaces, so refresh() has to run on every
    // edit of either.
    const auto check = [this] { refresh(); };
    connect(m_newName, &QLineEdit::textChanged, this, check);
    connect(m_newPrompt, &QLineEdit::textChanged, this, check);
    m_addForm->layout()->addWidget(m_saveMode);
    m_addForm->layout()->setAlignment(m_saveMode, Qt::AlignLeft);
    return m_addForm;
}

QWidget* CommandView::buildAnswerArea()
{
    m_answerArea = new QWidget;
    QHBoxLayout* row = Draw::row(m_answerArea, 10);
    auto* icon = new QLabel;
    icon->setFixedSize(30, 30);
    // Taken at twice the shown size, cut to a circle and then scaled to 30, which smooths the rim.
    // If there is no icon the empty label still keeps its 30 pixels, so the answer does not shift.
    const QPixmap source = AppIcon::icon().pixmap(QSize(60, 60));
    if (!source.isNull()) {
        QPixmap round(source.size());
        round.fill(Qt::transparent);
        QPainter p(&round);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath circle;
        circle.addEllipse(QRectF(round.rect()));
        p.setClipPath(circle);
        p.drawPixmap(0, 0, source);
        // Painting has to end before the pixmap is read for scaling.
        p.end();
        icon->setPixmap(round.scaled(30, 30, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    row->addWidget(icon, 0, Qt::AlignTop);

    auto* well = new Well;
    auto* wellLayout = new QVBoxLayout(well);
    wellLayout->setContentsMargins(12, 12, 4, 12);
    auto* scroll = new QScrollArea;
    m_answerScroll = scroll;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    scroll->viewport()->setAutoFillBackground(false);
    m_answer = Draw::label(QString(), 13, Palette::ink());
    // The answer is the model's text: shown as it stands, never as markup.
    m_answer->setTextFormat(Qt::PlainText);
    m_answer->setWordWrap(true);
    m_answer->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_answer->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_answer->setContentsMargins(0, 0, 8, 0);
    scroll->setWidget(m_answer);
    // The scroll area paints its page opaque; the well must show through.
    m_answer->setAutoFillBackground(false);
    scroll->verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical { background: transparent; width: 6px; }"
        "QScrollBar::handle:vertical { background: rgba(255, 255, 255, 60); border-radius: 3px; min-height: 20px; }"
        "QScrollBar::add-line, QScrollBar::sub-line { height: 0; }"
        "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }"));
    wellLayout->addWidget(scroll);
    row->addWidget(well, 1);
    // A wheel the answer has no more room for scrolls the page.
    scroll->viewport()->installEventFilter(this);
    // At most 260 points of answer; longer ones scroll.
    scroll->setMaximumHeight(260 - 24);
    // The scroll range moves when the text or the wrapping width changes, so this refits the box
    // in cases where no refresh() would, such as a resized panel.
    connect(scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { fitAnswerBox(); });
    return m_answerArea;
}

QWidget* CommandView::buildProgressArea()
{
    m_progress = new Well;
    auto* column = new QVBoxLayout(m_progress);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(6);
    m_thinking = note(QString());
    column->addWidget(m_thinking);
    // The step rows have a layout of their own so that rebuildSteps() can empty it without
    // touching the thinking note or the stop button.
    m_stepRows = new QVBoxLayout;
    m_stepRows->setSpacing(6);
    column->addLayout(m_stepRows);
    column->addSpacing(4);
    m_stop = Pill{Palette::tongue(), Palette::bottom(), true}.makeBody(QString());
    connect(m_stop, &QAbstractButton::clicked, this, [this] {
        if (m_chat.stop)
            m_chat.stop();
    });
    column->addWidget(m_stop, 0, Qt::AlignLeft);
    return m_progress;
}

// ---- texts -------------------------------------------------------------------

QString CommandView::attachedFilesPrompt()
{
    // Sent by submit() in place of a message when there are attachments but no text.
    return L("Eklediğim dosyalara bak ve ne olduklarını kısaca söyle.",
             "Look at the files I attached and briefly tell me what they are.");
}

// Sets the fixed texts again in the current language. Those that depend on state, such as the
// header and the add button, are set in refresh().
void CommandView::retranslate()
{
    m_field->setPlaceholderText(L("Bir şey yaz ya da dosya sürükle", "Type something or drop a file"));
    m_attach->setToolTip(
        L("Dosya ya da fotoğraf ekle (sürükleyip bırakabilirsin de)", "Attach a file or photo (you can also drag and drop)"));
    m_send->setToolTip(L("Gönder", "Send"));
    m_dropHint->setText(L("Bırak, ekleyeyim", "Drop to attach"));
    m_modes->titleLabel()->setText(L("MODLAR · TEK TIKLA İŞ", "MODES · ONE-CLICK JOBS"));
    m_newName->setPlaceholderText(L("Modun adı, örn. Haftalık rapor", "Mode name, e.g. Weekly report"));
    m_newPrompt->setPlaceholderText(L("Zumbak ne yapsın? Örn. karnımdaki PDF'leri özetleyip rapor aç",
                                      "What should the monster do? E.g. summarize the PDFs in my belly and open a report"));
    m_saveMode->setText(L("Modu kaydet", "Save mode"));
    m_thinking->setText(L("Düşünüyorum. Görsellere bakmak ve rapor yazmak bir dakikayı bulabilir.",
                          "Thinking. Looking at images and writing a report can take a minute."));
    m_stop->setText(L("Durdur", "Stop"));
    m_hint->setText(L("Ne istersen yaz ya da bana basılı tutup söyle. Önemli bir şey yapmadan önce hep sorarım.",
                      "Type anything, or press and hold me and talk. I always ask before doing anything big."));
    m_newChat->setText(L("Yeni konuşma", "New chat"));
    m_switcher->setToolTip(L("Kullanılan yapay zekâyı değiştir", "Switch the AI in use"));
    m_settingsNote->setText(L("Tam yetki, gizlilik ve diğer ayarlar ⚙︎ Ayarlar sekmesinde.",
                              "Full access, privacy and other options are in the ⚙︎ Settings tab."));
    // The remove buttons get their tooltips when the attachment chips are built, so the chips are
    // rebuilt to change language.
    rebuildAttachments();
    refresh();
}

// ---- state -------------------------------------------------------------------

bool CommandView::settingsShown() const
{
    return m_given.forceSettings || !m_chat.ready();
}

bool CommandView::nothingToSend() const
{
    // Spaces and blank lines do not count as text, but a single attachment is enough to send.
    return m_field->toPlainText().trimmed().isEmpty() && m_chat.attachments().isEmpty();
}

// Derives the panel's whole look from the current state and keeps no list of what changed, so
// signals and handlers can call it freely and in any order. It also takes over a waiting draft and
// asks for a scroll when something new has come.
void CommandView::refresh()
{
    const bool settings = settingsShown();
    const bool busy = m_chat.busy();
    const bool demo = m_chat.demoMode();
    // Set before the faces show, so the page never flashes the other header.
    m_header->eyebrowLabel()->setText(settings ? L("YAPAY ZEKÂ", "AI") : L("SOHBET", "CHAT"));
    m_header->titleLabel()->setText(settings ? L("Bağlantılar", "Connections") : L("Ne yapayım?", "What can I do for you?"));
    m_switcher->setText(switcherLabel());
    m_switcher->updateGeometry();
    m_switcher->setVisible(m_chat.ready() && !demo && !m_given.forceSettings);
    if (m_strip)
        m_strip->setVisible(!settings && !demo);
    m_talk->setVisible(!settings);
    m_settings->setVisible(settings);

    m_attachmentRow->setVisible(!m_chat.attachments().isEmpty());
    m_field->setReadOnly(busy);
    m_field->setEnabled(!busy);
    // The button goes off once maxAttachments files are attached; with one fewer it still works.
    m_attach->setEnabled(!busy && m_chat.attachments().size() <= Chat::maxAttachments - 1);
    const bool micShown = m_voice && m_voice->available() && !busy;
    m_mic->setVisible(micShown);
    if (micShown)
        m_mic->setToolTip(m_voice->listening() ? L("Dinlemeyi bitir", "Stop listening") : L("Sesle söyle", "Speak"));
    m_dots->setVisible(busy);
    m_send->setVisible(!busy);
    m_send->setEnabled(!nothingToSend());
    m_send->update();
    for (PillLabel* chip : m_chips)
        chip->setEnabled(!busy);
    m_addMode->setText(m_adding ? L("Vazgeç", "Cancel") : L("+ Yeni mod", "+ New mode"));
    m_addForm->setVisible(m_adding);
    const auto spaces = [](const QString& s) { return s.trimmed().isEmpty(); };
    // The same rule as in saveMode(), which checks again before storing.
    m_saveMode->setEnabled(!spaces(m_newName->text()) && !spaces(m_newPrompt->text()));

    const QString answer = m_chat.answer();
    // An unchanged answer is not set again, so refreshes with other causes, such as typing in the
    // field, leave the label alone.
    if (m_answer->text() != answer)
        m_answer->setText(answer);
    m_answerArea->setVisible(!answer.isEmpty());
    // An answer takes the place of the progress even if the chat is still busy, so the two areas
    // are not shown together; when idle without an answer, both are hidden.
    m_progress->setVisible(answer.isEmpty() && busy);
    // isVisibleTo() ignores whether the panel itself is on screen, so the steps are also built
    // while the page is hidden and are ready when it opens.
    if (m_progress->isVisibleTo(this))
        rebuildSteps();
    m_hint->setVisible(answer.isEmpty() && !busy && !m_adding);
    m_newChat->setEnabled(!busy);

    // A new answer, a run starting or a new step of it: the page follows, so
    // that what came and its buttons are not left below the fold (the
    // what's-new card above takes much of the page).
    const int steps = busy && answer.isEmpty() ? int(m_chat.steps().size()) : -1;
    // The count is -1 when no progress is shown. A run starting takes it from -1 to 0 and the
    // first step to 1, and both scroll; the end takes it back to -1, which the test for >= 0
    // leaves out. An answer scrolls once, when its text differs from the last one seen.
    if (!settings && ((!answer.isEmpty() && answer != m_revealedAnswer) || (steps >= 0 && steps != m_revealedSteps)))
        revealAnswer();
    // Recorded even if the settings face is up or the page is hidden, so a later refresh() does
    // not scroll for it; showEvent() makes up for the hidden case.
    m_revealedAnswer = answer;
    m_revealedSteps = steps;

    // A text handed over by another part of the program fills the field.
    if (!settings && m_chat.draft()) {
        const QString draft = *m_chat.draft();
        // The draft is cleared before the text is set, because setText() fires textChanged and so
        // enters refresh() again; a draft still present would be taken a second time.
        m_chat.setDraft(std::nullopt);
        setText(draft);
    }
}

void CommandView::rebuildSteps()
{
    const QStringList steps = m_chat.steps();
    m_thinking->setVisible(steps.isEmpty());
    // takeAt() hands over the layout item but does not delete the widget in it, so both are
    // deleted here.
    while (QLayoutItem* item = m_stepRows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (int i = 0; i < steps.size(); ++i) {
        // The last step is taken as the one under way: of three steps, the first two get a check
        // and the third gets the dots and the bold text.
        const bool running = i == steps.size() - 1;
        auto* line = new QWidget;
        QHBoxLayout* row = Draw::row(line, 8);
        row->addWidget(new StepMark(running), 0, Qt::AlignVCenter);
        QLabel* text = Draw::label(steps.at(i), 12, running ? Palette::ink() : Palette::muted(),
                                   running ? QFont::DemiBold : QFont::Normal);
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
        row->addWidget(text, 1, Qt::AlignVCenter);
        m_stepRows->addWidget(line);
    }
}

void CommandView::rebuildChips()
{
    for (PillLabel* chip : m_chips) {
        m_chipFlow->removeWidget(chip);
        // Deletion is deferred because a rebuild can start inside a chip's own signal, as when its
        // menu deletes the mode; the chip must survive until that handler returns.
        chip->deleteLater();
    }
    m_chips.clear();
    // The add button is not rebuilt, just taken out and put back after the new chips, which keeps
    // it at the end.
    m_chipFlow->removeWidget(m_addMode);
    for (const Mode& mode : m_chat.modes()) {
        if (m_chat.demoMode() && mode.builtin == QLatin1String("claude"))
            continue;
        PillLabel* chip = Pill{Palette::lavender(), Palette::bottom(), true}.makeBody(mode.name);
        chip->setToolTip(mode.prompt);
        chip->setEnabled(!m_chat.busy());
        // The prompt is copied into the handler, so a click does not depend on the mode list
        // staying as it was.
        connect(chip, &QAbstractButton::clicked, this, [this, prompt = mode.prompt] {
            if (!m_chat.busy() && m_chat.send)
                m_chat.send(prompt);
        });
        chip->setContextMenuPolicy(Qt::CustomContextMenu);
        // exec() runs its own event loop, during which the modes can change, so the handler holds
        // a copy of the mode and not a reference into the list.
        connect(chip, &QWidget::customContextMenuRequested, this, [this, chip, mode](const QPoint& at) {
            QMenu menu;
            menu.addAction(L("Modu sil", "Delete mode"), this, [this, mode] { m_chat.remove(mode); });
            menu.exec(chip->mapToGlobal(at));
        });
        m_chipFlow->addWidget(chip);
        m_chips.append(chip);
    }
    m_chipFlow->addWidget(m_addMode);
}

void CommandView::rebuildAttachments()
{
    // The new strip replaces the old one whole; the scroll area owns the strip it is given.
    auto* strip = new QWidget;
    strip->setAttribute(Qt::WA_TranslucentBackground);
    QHBoxLayout* row = Draw::row(strip, 6);
    static QFileIconProvider icons;
    for (const QUrl& file : m_chat.attachments()) {
        auto* chip = new Capsule;
        auto* line = new QHBoxLayout(chip);
        line->setContentsMargins(8, 5, 6, 5);
        line->setSpacing(6);
        auto* icon = new QLabel;
        icon->setPixmap(icons.icon(QFileInfo(file.toLocalFile())).pixmap(18, 18));
        icon->setFixedSize(18, 18);
        line->addWidget(icon);
        QLabel* name = Draw::label(QString(), 11, Palette::ink(), QFont::Medium);
        // File names are shown literally, so one that contains tags is not rendered as markup.
        name->setTextFormat(Qt::PlainText);
        const QString full = file.fileName();
        // Cutting in the middle keeps the start of the name and its extension readable within 150
        // pixels; the tooltip has the full path.
        name->setText(name->fontMetrics().elidedText(full, Qt::ElideMiddle, 150));
        name->setToolTip(file.toLocalFile());
        line->addWidget(name);
        auto* remove = new PaintedButton(QSize(14, 14), [](QPainter& p, const QRectF& box, bool hover) {
            p.setRenderHint(QPainter::Antialiasing);
            crossCircle(p, box, hover ? Palette::ink() : Palette::muted());
        });
        remove->setToolTip(L("Kaldır", "Remove"));
        remove->setEnabled(!m_chat.busy());
        connect(remove, &QAbstractButton::clicked, this, [this, file] {
            // The button's enabled state dates from when the chip was built, so the test at the
            // click is the one that counts.
            if (m_chat.busy())
                return;
            QList<QUrl> left = m_chat.attachments();
            // The change is made on a copy and handed back through setAttachments(). If the same
            // URL is listed twice, both entries go.
            left.removeAll(file);
            m_chat.setAttachments(left);
        });
        line->addWidget(remove);
        row->addWidget(chip);
    }
    row->addStretch(1);
    m_attachmentRow->setWidget(strip);
    strip->setAutoFillBackground(false);
}

// ---- actions -----------------------------------------------------------------

QString CommandView::text() const
{
    return m_field->toPlainText();
}

void CommandView::setText(const QString& text)
{
    // This fires textChanged like typing does, so the field's height, the buttons and the check
    // for typed paths all follow.
    m_field->setPlainText(text);
    m_field->moveCursor(QTextCursor::End);
}

void CommandView::setTop(QWidget* top)
{
    // The cast relies on the constructor having given this widget a vertical box layout; index 0
    // is above the card.
    auto* root = static_cast<QVBoxLayout*>(layout());
    root->insertWidget(0, top);
}

// What the tour types and who opens the add form reach the panel through the chat.
void CommandView::followChat()
{
    // Comparing with the last value seen means that an unrelated change in the chat does not
    // overwrite what the user has typed since.
    if (m_chat.typed() != m_seenTyped) {
        m_seenTyped = m_chat.typed();
        setText(m_seenTyped);
    }
    if (m_chat.showAdd() != m_seenShowAdd) {
        m_seenShowAdd = m_chat.showAdd();
        setAdding(m_seenShowAdd);
    }
}

void CommandView::setAdding(bool on)
{
    m_adding = on;
    // Runs before the focus is set, because it is what makes the form visible.
    refresh();
    if (on)
        m_newName->setFocus();
}

void CommandView::submit()
{
    // Return in the field gets here without the send button, so a busy chat and an empty message
    // are turned away here too. For example, "  hi " sends "hi", blank text with a file sends the
    // stock prompt, and blank text without files does nothing.
    const QString trimmed = m_field->toPlainText().trimmed();
    if (m_chat.busy())
        return;
    QString message = trimmed;
    if (message.isEmpty()) {
        if (m_chat.attachments().isEmpty())
            return;
        message = attachedFilesPrompt();
    }
    if (m_chat.send)
        m_chat.send(message);
    m_field->clear();
}

void CommandView::pathsTyped(const QString& old, const QString& now)
{
    // An ordinary edit gives an empty list and the text stays as typed. Otherwise the files become
    // attachments, and the path text is taken out of the field again.
    const QList<QUrl> files = TypedPaths::pathsTyped(old, now);
    if (files.isEmpty())
        return;
    m_chat.attach(files);
    // After this change settles the field goes back to its text before.
    QTimer::singleShot(0, this, [this, old] {
        setText(old);
    });
}

// Takes what was dropped and reports whether the data was accepted; the caller passes that on to
// the drag's source. While the chat is busy nothing is taken.
bool CommandView::receive(const QMimeData* mime)
{
    if (m_chat.busy() || !acceptable(mime))
        return false;
    QList<QUrl> files;
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile())
            files.append(url);
    // Files come before image data: a picture dragged as a file may offer both, and then the file
    // itself is attached and not a second copy made from its pixels.
    if (!files.isEmpty()) {
        m_chat.attach(files);
        return true;
    }
    // Image data without a file: kept as a PNG first, then attached.
    const QByteArray data = imageData(mime);
    if (!data.isEmpty())
        m_chat.attachImage(data);
    return true;
}

void CommandView::attachFromPicker()
{
    if (m_chat.busy() || !m_given.chooseFiles)
        return;
    const QList<QUrl> chosen = m_given.chooseFiles();
    // An empty list, as from a cancelled dialog, leaves the attachments alone; the focus returns
    // to the field either way.
    if (!chosen.isEmpty())
        m_chat.attach(chosen);
    m_field->setFocus();
}

void CommandView::startNewChat()
{
    // Nothing is cleared during a run, so the text and the attachments stay until it is over.
    if (m_chat.busy())
        return;
    if (m_chat.reset)
        m_chat.reset();
    m_chat.setAttachments({});
    m_field->clear();
}

void CommandView::saveMode()
{
    const QString name = m_newName->text().trimmed();
    const QString prompt = m_newPrompt->text().trimmed();
    // Leaves the form open with its contents when either part is blank. After a successful save
    // both fields are emptied, so the form opens clean the next time.
    if (name.isEmpty() || prompt.isEmpty())
        return;
    m_chat.addMode(name, prompt);
    m_newName->clear();
    m_newPrompt->clear();
    setAdding(false);
}

// ---- the switcher --------------------------------------------------------------

QString CommandView::switcherLabel() const
{
    // The active connection's name comes first. Without one the provider decides, and a missing
    // provider callback counts as "claude".
    std::optional<AIConnection> active = m_given.links ? m_given.links->active() : std::nullopt;
    QString name;
    if (active) {
        name = active->name;
    } else {
        const QString provider = m_given.provider ? m_given.provider() : QStringLiteral("claude");
        name = provider == QLatin1String("claude") ? QStringLiteral("Claude") : L("Yapay zekâ", "AI");
    }
    return QStringLiteral("● ") + name;
}

// Lists the connections in their stored order and then one entry for the settings.
// chooseSwitcherItem() depends on this order: with two connections, 0 and 1 are connections and 2
// is the settings entry.
QStringList CommandView::switcherItems() const
{
    QStringList items;
    if (m_given.links)
        for (const AIConnection& c : m_given.links->list()) {
            QString title = c.id == m_given.links->activeID() ? QStringLiteral("✓ ") : QString();
            title += c.name;
            if (c.status == QLatin1String("hata"))
                title += L(" (çalışmıyor)", " (not working)");
            else if (c.status == QLatin1String("limit"))
                title += L(" (limit doldu)", " (limit hit)");
            items.append(title);
        }
    // The lock changes the wording of the last entry, not its position or what it does.
    const bool locked = m_given.serverLocked && m_given.serverLocked();
    items.append(locked ? L("Yapay zekâ ayarları...", "AI settings...") : L("Bağlantıları yönet...", "Manage connections..."));
    return items;
}

void CommandView::chooseSwitcherItem(int index)
{
    // The list is read again at the choice, so the index is tested against its present length. An
    // index equal to the length opens the settings, and one beyond it does nothing.
    const QList<AIConnection> list = m_given.links ? m_given.links->list() : QList<AIConnection>();
    if (index >= 0 && index < list.size()) {
        // The one already in use too: choosing it starts afresh.
        m_given.links->activate(list.at(index));
        if (m_chat.reset)
            m_chat.reset();
        // Another connection may or may not be usable, so readiness is asked again, and this can
        // switch the panel's face. Without the callback the old value stays.
        m_chat.setReady(m_given.isReady ? m_given.isReady() : m_chat.ready());
        return;
    }
    if (index == list.size() && m_given.openSettings)
        m_given.openSettings();
}

QMenu* CommandView::switcherMenu()
{
    auto* menu = new QMenu(this);
    // The caller shows the menu with popup() and does not wait for it, so the menu has to delete
    // itself on closing.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QStringList items = switcherItems();
    for (int i = 0; i < items.size(); ++i) {
        if (i == items.size() - 1)
            menu->addSeparator();
        menu->addAction(MenuTitle::literal(items.at(i)), this, [this, i] { chooseSwitcherItem(i); });
    }
    return menu;
}

// ---- events --------------------------------------------------------------------

void CommandView::fitField()
{
    // One to eight lines: the field grows with its text.
    const QFontMetrics metrics(m_field->font());
    // For a plain text edit the document's height is counted in lines, not pixels, with wrapped
    // lines included. Three lines give a field of three line spacings plus 4, and twenty are held
    // at kMaxLines, where the text scrolls.
    const int lines = std::clamp(int(m_field->document()->size().height()), 1, kMaxLines);
    m_field->setFixedHeight(lines * metrics.lineSpacing() + 4);
}

void CommandView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void CommandView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The keys may have been read, or a connection made, since the last look.
    if (m_given.isReady)
        m_chat.setReady(m_given.isReady());
    // Comes after the readiness update, since that decides which face is up and whether the field
    // may take the focus.
    refresh();
    if (!settingsShown())
        m_field->setFocus();
    // An answer that came while the page was hidden is already marked as revealed, and the scroll
    // asked for then was dropped, so it is asked for again here.
    if (!m_chat.answer().isEmpty() || m_chat.busy())
        revealAnswer();
}

void CommandView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Leaving the page ends listening, so the microphone does not stay on behind a hidden panel.
    if (m_voice)
        m_voice->stop();
}

bool CommandView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_field) {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
            // Return sends; Shift+Return starts a new line.
            if (enter && !(key->modifiers() & Qt::ShiftModifier)) {
                submit();
                // Returning true keeps the key from the editor, which would otherwise add a line
                // break to the field.
                return true;
            }
        } else if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            // The outline belongs to the row and depends on the field's focus, so the row has to
            // be repainted along with the field.
            m_inputRow->update();
        }
    } else if (watched == m_inputRow && event->type() == QEvent::Resize) {
        m_dropHint->setGeometry(m_inputRow->rect());
    } else if (m_answerScroll && watched == m_answerScroll->viewport() && event->type() == QEvent::Wheel) {
        // The answer scrolls while it can; past its ends the wheel moves the page.
        const auto* wheel = static_cast<QWheelEvent*>(event);
        const QScrollBar* bar = m_answerScroll->verticalScrollBar();
        // Some devices report pixel steps without an angle, so those are used when the angle is
        // zero.
        const int dy = wheel->angleDelta().y() != 0 ? wheel->angleDelta().y() : wheel->pixelDelta().y();
        // A positive step scrolls up. With the answer at its top, a step of 120 finds no room and
        // goes to the page, while -120 still scrolls the answer if there is more below.
        const bool room = dy > 0 ? bar->value() > bar->minimum() : bar->value() < bar->maximum();
        QScrollArea* page = dy != 0 && !room ? pageScroll() : nullptr;
        if (page) {
            // The event is delivered to the page at once, and returning true stops the answer's
            // own scroll area from handling it as well.
            QCoreApplication::sendEvent(page->viewport(), event);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QScrollArea* CommandView::pageScroll() const
{
    // The nearest scroll area above the panel is taken as the page. There may be none, so callers
    // have to test for null.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(w))
            return area;
    return nullptr;
}

void CommandView::fitAnswerBox()
{
    const int wanted = m_answer->heightForWidth(m_answerScroll->viewport()->width());
    // The upper bound is 260 less the well's margins of 12 above and 12 below, which is 236. A
    // text needing 100 gets 100, one needing 500 gets 236 and scrolls, and an empty one still gets
    // 18.
    m_answerScroll->setFixedHeight(std::clamp(wanted, 18, 260 - 24));
}

void CommandView::revealAnswer()
{
    // Deferred so that the caller's changes to visibility and text are complete first. With the
    // panel as context, the call is dropped if the panel is destroyed before then.
    QTimer::singleShot(0, this, [this] {
        QScrollArea* page = pageScroll();
        if (!page || !isVisible())
            return;
        // The answer's box takes its height from its text, and each level of
        // the page lays itself out on a request posted to it: all of that is
        // done before the page is measured.
        const auto settle = [] {
            // Handling one level's request can post another for its parent, so a single pass is
            // not enough. The fixed count also ends the loop if requests keep coming.
            for (int level = 0; level < 12; ++level)
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        };
        settle();
        fitAnswerBox();
        // The new height of the answer's box posts layout requests of its own, which must be
        // handled before positions are read.
        settle();
        QWidget* top = m_progress->isVisible() ? m_progress : m_answerArea;
        // With neither a run nor an answer on show there is nothing to scroll to.
        if (!top->isVisible())
            return;
        // The buttons' row first, then the top, which wins when both cannot fit.
        page->ensureWidgetVisible(m_progress->isVisible() ? static_cast<QWidget*>(m_stop) : m_newChat, 0, 12);
        page->ensureWidgetVisible(top, 0, 12);
    });
}

void CommandView::setDropping(bool on)
{
    // Repeated calls with the same value end here, without another layout or repaint.
    if (m_dropping == on)
        return;
    m_dropping = on;
    m_dropHint->setGeometry(m_inputRow->rect());
    m_dropHint->setVisible(on);
    // Raised above the row's other children, so that it covers the controls.
    m_dropHint->raise();
    m_inputRow->update();
}

void CommandView::dragEnterEvent(QDragEnterEvent* event)
{
    // The settings face takes no drops. A busy chat is not tested here; receive() turns the data
    // away at the drop.
    if (settingsShown() || !acceptable(event->mimeData())) {
        event->ignore();
        return;
    }
    setDropping(true);
    event->acceptProposedAction();
}

void CommandView::dragMoveEvent(QDragMoveEvent* event)
{
    // Checked again on each move, because the chat's readiness, and with it the face, can change
    // during a drag.
    if (settingsShown() || !acceptable(event->mimeData())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

void CommandView::dragLeaveEvent(QDragLeaveEvent* event)
{
    setDropping(false);
    QWidget::dragLeaveEvent(event);
}

void CommandView::dropEvent(QDropEvent* event)
{
    // A drop ends the drag without a leave event, so the hint is taken down here, whether or not
    // the data is accepted.
    setDropping(false);
    if (receive(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}
