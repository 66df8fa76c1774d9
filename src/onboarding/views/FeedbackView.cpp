/*
 * Builds the feedback form and runs its small state machine. The state is m_sending, m_sent and
 * m_result; pressSend() and finish() change it and then call refresh(), which derives titles,
 * visibility and colours from it. A send goes from idle to sending, then either to sent, where
 * only closing is left, or back to idle with a message and another try possible.
 */
#include "onboarding/views/FeedbackView.h"

#include "base/Lang.h"
#include "platform/MainThread.h"
#include "ui/Panel.h"
#include "ui/BellyPanel.h"
#include "ui/Draw.h"
#include "ui/PanelCard.h"
#include "ui/Pill.h"
#include "ui/PillLabel.h"
#include "ui/SystemColor.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

// In a view 440 wide, the size the host asks for, the centred card leaves (440 - 416) / 2 = 12 on
// each side.
constexpr double kCardWidth = 416;
constexpr int kTextHeight = 150;

QLabel* label(const QString& text, int pixels, const QColor& colour, QFont::Weight weight = QFont::Normal)
{
    return Draw::label(text, pixels, colour, weight);
}

// Sets both text roles through the palette, so refresh() can recolour the result line each time
// without touching a style sheet.
void paintText(QWidget* widget, const QColor& colour)
{
    QPalette p = widget->palette();
    p.setColor(QPalette::WindowText, colour);
    p.setColor(QPalette::Text, colour);
    widget->setPalette(p);
}

} // namespace

FeedbackView::FeedbackView(Send send, std::function<void()> close, QWidget* parent)
    : QWidget(parent)
    , m_send(std::move(send))
    , m_close(std::move(close))
{
    auto* content = new QWidget;
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(12);

    QLabel* title = label(L("Geri bildirim", "Feedback"), 22, Palette::ink(), QFont::Bold);
    Draw::keepAccents(title);
    stack->addWidget(title);
    QLabel* intro = label(L("Ne bozuk, ne hoşuna gitti, ne eksik? Her şeyi yaz; doğrudan geliştiriciye gider.",
                            "What's broken, what did you like, what's missing? Write anything; it goes straight "
                            "to the developer."),
                          12, Palette::muted());
    intro->setWordWrap(true);
    stack->addWidget(intro);

    m_text = new QPlainTextEdit;
    m_text->setObjectName(QStringLiteral("text"));
    m_text->setFont(Draw::font(13));
    m_text->setFixedHeight(kTextHeight);
    m_text->setStyleSheet(QStringLiteral("QPlainTextEdit { background: rgba(0,0,0,51); color: rgb(237,230,255);"
                                         " border: none; border-radius: 12px; padding: 8px; }"));
    stack->addWidget(m_text);

    m_name = new QLineEdit;
    m_name->setObjectName(QStringLiteral("name"));
    m_name->setPlaceholderText(L("Adın (isteğe bağlı)", "Your name (optional)"));
    m_name->setFont(Draw::font(13));
    m_name->setStyleSheet(QStringLiteral("QLineEdit { background: rgba(255,255,255,20); color: rgb(237,230,255);"
                                         " border: none; border-radius: 16px; padding: 8px 12px; }"));
    stack->addWidget(m_name);

    // A check box does not wrap its title; this one is long in most
    // languages, so it sits in a label of its own that toggles the box too.
    auto* logRow = new QHBoxLayout;
    // Widgets put in a row that has no parent yet get theirs when the row is added to `stack`; the
    // same holds for the buttons below.
    logRow->setSpacing(6);
    m_log = new QCheckBox;
    m_log->setObjectName(QStringLiteral("includeLog"));
    // Aligned to the top, so the box stays beside the first line when the title wraps.
    logRow->addWidget(m_log, 0, Qt::AlignTop);
    m_logTitle = label(L("Uygulama kaydını ekle (hata bulmaya yardım eder; dosya adlarını içerebilir)",
                         "Attach the app log (helps find bugs; may include file names)"),
                       13, Palette::ink());
    m_logTitle->setObjectName(QStringLiteral("includeLogTitle"));
    m_logTitle->setWordWrap(true);
    // A QLabel has no clicked signal, so its mouse events are watched in eventFilter().
    m_logTitle->installEventFilter(this);
    logRow->addWidget(m_logTitle, 1);
    stack->addLayout(logRow);

    m_resultLine = label(QString(), 12, Palette::tongue(), QFont::DemiBold);
    m_resultLine->setObjectName(QStringLiteral("result"));
    m_resultLine->setWordWrap(true);
    stack->addWidget(m_resultLine);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // Both buttons start without a title; refresh() sets it, as it depends on the state.
    m_closeButton = Pill{Qt::transparent, Palette::muted()}.makeBody(QString());
    m_closeButton->setObjectName(QStringLiteral("close"));
    buttons->addWidget(m_closeButton);
    m_sendButton = Pill{Palette::tongue(), Palette::bottom()}.makeBody(QString());
    m_sendButton->setObjectName(QStringLiteral("send"));
    buttons->addWidget(m_sendButton);
    stack->addLayout(buttons);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new PanelCard(Palette::tongue(), kCardWidth, content), 0, Qt::AlignHCenter | Qt::AlignTop);

    connect(m_closeButton, &QAbstractButton::clicked, this, [this] {
        if (m_close)
            m_close();
    });
    connect(m_sendButton, &QAbstractButton::clicked, this, &FeedbackView::pressSend);
    // Each edit decides anew whether there is anything to send.
    connect(m_text, &QPlainTextEdit::textChanged, this, &FeedbackView::refresh);
    // Needed once here: it gives the buttons their first titles, disables Send for the empty text
    // and hides the empty result line.
    refresh();
}

bool FeedbackView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_logTitle && event->type() == QEvent::MouseButtonRelease)
        m_log->toggle();
    // The release is passed on even after toggling, so the label still handles it as usual.
    return QWidget::eventFilter(watched, event);
}

void FeedbackView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    BellyPanel::paint(p, rect());
}

void FeedbackView::pressSend()
{
    // Keeps a second send from starting while one is under way or has succeeded. Trimming serves
    // this test alone: "  hi " passes and is sent with its spaces.
    if (m_sending || m_sent || m_text->toPlainText().trimmed().isEmpty())
        return;
    // Set before m_send is called, because `done` may answer at once. Set afterwards, it would
    // overwrite what finish() did and leave the form sending for good.
    m_sending = true;
    // A message from a failed try must not stand beside the new one.
    m_result.clear();
    refresh();
    // The answer of a form that is gone by then changes nothing.
    m_send(m_text->toPlainText(), m_name->text(), m_log->isChecked(),
           guarded(this, [this](bool ok, const QString& message) { finish(ok, message); }));
}

void FeedbackView::finish(bool ok, const QString& message)
{
    m_sending = false;
    // After a failure m_sent stays false, so Send is enabled again and the typed text is still
    // there for another try.
    m_sent = ok;
    m_result = message;
    refresh();
}

void FeedbackView::refresh()
{
    m_closeButton->setText(m_sent ? L("Kapat", "Close") : L("Vazgeç", "Cancel"));
    m_sendButton->setText(m_sending ? L("Gönderiliyor...", "Sending...") : L("Gönder", "Send"));
    m_sendButton->setEnabled(!m_sending && !m_text->toPlainText().trimmed().isEmpty());
    m_sendButton->setVisible(!m_sent);
    // The titles differ in length between states, so the layout has to ask the buttons for their
    // size again.
    m_closeButton->updateGeometry();
    m_sendButton->updateGeometry();
    m_resultLine->setText(m_result);
    paintText(m_resultLine, m_sent ? SystemColor::green() : Palette::tongue());
    // Hidden while empty, so the line takes no room in the layout.
    m_resultLine->setVisible(!m_result.isEmpty());
}
