/*
 * Builds a card of three icon lines, two of them with a button, and paints a tinted tile behind
 * them. The constructor creates the labels empty and retranslate() fills them, both at the end of
 * construction and on a language change, so texts live in one place. Whether the card shows is
 * read from the settings once, at construction; the dismiss button writes the same key and hides
 * the card. The other two buttons only call the callbacks handed in.
 */
#include "chat/views/WhatsNewCard.h"

#include "base/Lang.h"
#include "chat/views/ChatSymbols.h"
#include "platform/Defaults.h"
#include "ui/Accent.h"
#include "ui/Panel.h"
#include "ui/Draw.h"
#include "ui/PillLabel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// A news line's icon, painted in the chat's accent in a 22-point column.
class NewsIcon : public QWidget {
public:
    explicit NewsIcon(ChatSymbols::Kind kind)
        : m_kind(kind)
    {
        setFixedSize(22, 18);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        ChatSymbols::paint(p, m_kind, QRectF(rect()), Accent::chat());
    }

private:
    ChatSymbols::Kind m_kind;
};

} // namespace

// The settings are kept by reference and written on dismissal, so they must outlive the card.
WhatsNewCard::WhatsNewCard(Defaults& settings, Actions actions, QWidget* parent)
    : QWidget(parent)
    , m_settings(settings)
    , m_actions(std::move(actions))
{
    setAttribute(Qt::WA_TranslucentBackground);
    QVBoxLayout* column = Draw::column(this, 10);
    // The card sits 16 points in from the page's sides and 12 below its top.
    column->setContentsMargins(16 + 14, 12 + 14, 16 + 14, 14);

    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    m_title = Draw::label(QString(), 15, Palette::ink(), QFont::Bold);
    top->addWidget(m_title);
    top->addStretch(1);
    m_gotIt = Pill{Qt::transparent, Palette::muted(), true}.makeBody(QString());
    connect(m_gotIt, &QAbstractButton::clicked, this, [this] {
        seenKey.write(m_settings, true);
        hide();
    });
    top->addWidget(m_gotIt);
    column->addLayout(top);

    // The order pairs with the texts retranslate() puts into m_lines: languages, slides, files.
    const ChatSymbols::Kind icons[3] = {ChatSymbols::Kind::globe, ChatSymbols::Kind::slides,
                                        ChatSymbols::Kind::paperclip};
    for (int i = 0; i < 3; ++i) {
        auto* line = new QHBoxLayout;
        line->setSpacing(10);
        line->addWidget(new NewsIcon(icons[i]), 0, Qt::AlignVCenter);
        m_lines[i] = Draw::label(QString(), 13, Palette::ink());
        m_lines[i]->setWordWrap(true);
        // The text takes the spare width and wraps within it, so a long translation adds height
        // instead of squeezing the button.
        line->addWidget(m_lines[i], 1, Qt::AlignVCenter);
        line->addSpacing(6);
        if (i == 0) {
            m_language = Pill{Palette::surface(), Palette::ink(), true}.makeBody(QString());
            connect(m_language, &QAbstractButton::clicked, this, [this] {
                // Calling an empty std::function throws, so a callback left unset makes the click
                // do nothing.
                if (m_actions.pickLanguage)
                    m_actions.pickLanguage();
            });
            line->addWidget(m_language, 0, Qt::AlignVCenter);
        } else if (i == 1) {
            m_try = Pill{Palette::surface(), Palette::ink(), true}.makeBody(QString());
            connect(m_try, &QAbstractButton::clicked, this, [this] {
                if (m_actions.tryIt)
                    m_actions.tryIt();
            });
            line->addWidget(m_try, 0, Qt::AlignVCenter);
        }
        column->addLayout(line);
    }
    // Must come after the loop: it dereferences the title, all three lines and all three buttons.
    retranslate();
    // Hiding explicitly matters for a seen card: a child hidden this way stays hidden when its
    // parent is shown.
    setVisible(!seenKey.read(m_settings));
}

QString WhatsNewCard::slidesExample()
{
    // The language is chosen at the call, so ask again after a language change rather than keeping
    // the string.
    return L("Bana yapay zekâ hakkında 6 slaytlık bir okul sunumu hazırla ve LibreOffice Impress'te aç.",
             "Make me a 6-slide school presentation about AI and open it in LibreOffice Impress.");
}

void WhatsNewCard::retranslate()
{
    m_title->setText(L("Nomlet'te yeni", "New in Nomlet"));
    m_gotIt->setText(L("Anladım", "Got it"));
    m_lines[0]->setText(L("12 dil konuşuyor ve adını hatırlıyor.", "Speaks 12 languages and remembers your name."));
    m_lines[1]->setText(L("Sunum hazırlar, LibreOffice Impress'te açar.",
                          "Makes slides and opens them in LibreOffice Impress."));
    m_lines[2]->setText(L("Dosya, fotoğraf ya da ekran görüntüsünü aşağıdaki kutuya sürükle.",
                          "Drag files, photos or screenshots into the box below."));
    m_language->setText(L("Dili seç", "Pick language"));
    m_try->setText(L("Dene", "Try it"));
}

void WhatsNewCard::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void WhatsNewCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    Draw::tile(p, QRectF(rect()).adjusted(16, 12, -16, 0), 16, Draw::faded(Accent::chat(), 0.12), Draw::faded(Accent::chat(), 0.35));
}
