/*
 * Shows a question with its buttons and brings the outcome back to the caller as a button index or
 * nothing. show() takes a number from begin() and wraps the callback so that it runs only if
 * claim() accepts that number; the buttons and the time-out all go through this one wrapper. The
 * view measures the wrapped question to size the body, and CardView calls its layOut() and
 * paintBody() to place the buttons and draw the text.
 */
#include "convert/views/AskBubble.h"

#include "base/Lang.h"
#include "convert/CardPlacement.h"
#include "convert/RingLook.h"
#include "convert/views/CardView.h"
#include "platform/MainThread.h"
#include "ui/Draw.h"

#include <QPainter>

namespace {

constexpr double kPad = 14;
constexpr double kClose = 14;
constexpr double kButtonHeight = 32;

class AskBubbleView : public CardView {
public:
    AskBubbleView(QString question, QStringList choices, std::function<void(std::optional<int>)> answer)
        : CardView(CardPlacement::askSize(int(choices.size())))
        , m_question(std::move(question))
        , m_choices(std::move(choices))
        , m_answer(std::move(answer))
    {
    }

protected:
    static QFont questionFont() { return Draw::font(14, QFont::Black); }

    // The 20 is the two side margins of 10 that CardView::body() takes off, and the 4 is the gap
    // before the close button. A change to those margins has to be repeated here, or the text runs
    // into the button.
    double questionWidth() const { return width() - 20 - 2 * kPad - 4 - kClose; }

    double questionHeight() const
    {
        // The height of 1000 only gives the text room to wrap; the height returned is that of the
        // wrapped lines.
        return QFontMetricsF(questionFont())
            .boundingRect(QRectF(0, 0, questionWidth(), 1000), Qt::TextWordWrap, m_question)
            .height();
    }

    double bodyHeight() const override
    {
        // A question 20 high with buttons gives 14 + 20 + 42 + 14 = 90, and 48 without them.
        return kPad + std::max(questionHeight(), kClose) + (m_choices.isEmpty() ? 0 : 10 + kButtonHeight) + kPad;
    }

    void layOut(const QRectF& body) const override
    {
        // Runs again for each paint and hit test, so the old buttons must go first or they would
        // pile up.
        m_buttons.clear();
        // The close button takes place 0 in the list, so choice i sits at i + 1 there, yet its
        // action still answers i. The actions hold copies of the callback and do not refer to the
        // view.
        m_buttons.append(Button{QRectF(body.right() - kPad - kClose, body.top() + kPad, kClose, kClose),
                                QStringLiteral("xmark"), {}, false, [answer = m_answer] { answer(std::nullopt); },
                                L("Şimdi değil", "Not now"), true});
        const qsizetype n = m_choices.size();
        if (n == 0)
            return;
        const double y = body.bottom() - kPad - kButtonHeight;
        // Two choices on a body 300 wide get (300 - 28 - 8) / 2 = 132 each.
        const double w = (body.width() - 2 * kPad - 8 * (n - 1)) / double(n);
        for (int i = 0; i < n; ++i) {
            m_buttons.append(Button{QRectF(body.left() + kPad + i * (w + 8), y, w, kButtonHeight),
                                    QString::fromLatin1(i == 0 ? "checkmark" : "clock"), m_choices.at(i), i == 0,
                                    [answer = m_answer, i] { answer(i); }});
        }
    }

    void paintBody(QPainter& p, const QRectF& body) override
    {
        p.setPen(RingLook::ink());
        p.setFont(questionFont());
        p.drawText(QRectF(body.left() + kPad, body.top() + kPad, questionWidth(), questionHeight() + 1),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_question);
    }

private:
    QString m_question;
    QStringList m_choices;
    std::function<void(std::optional<int>)> m_answer;
};

} // namespace

void AskBubble::show(QWidget* above, const QString& question, const QStringList& choices,
                     std::function<void(std::optional<int>)> onChoice)
{
    const int showing = begin();
    auto answer = guarded(this, [this, showing, onChoice = std::move(onChoice)](std::optional<int> choice) {
        if (claim(showing) && onChoice)
            onChoice(choice);
    });
    open(above, new AskBubbleView(question, choices, answer), kTimeoutMs, [answer] { answer(std::nullopt); });
}
