/*
 * Builds and lays out a bar whose content depends on how many items are selected. With none,
 * rebuild() makes a hint row holding the spit-all button; otherwise it makes two complete rows,
 * one with titles and one with symbols only, and chooseForm() shows whichever fits the width. A
 * change of count, chat offer or language discards the widgets and builds new ones, so a button
 * pointer taken earlier must not be kept. Clicks do nothing here but emit triggered() with the
 * button's role.
 */
#include "belly/views/ActionBar.h"

#include "belly/Inventory.h"
#include "belly/views/BellyWidgets.h"
#include "base/Lang.h"
#include "base/Monster.h"
#include "ui/Panel.h"
#include "ui/Pill.h"
#include "ui/PillLabel.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {

constexpr int kGap = 8;
// The floor for the hint, both rows and the bar's own size hints, so the bar does not drop below
// it when it switches between hint and selection.
constexpr int kMinHeight = 32;

// Symbols drawn from fonts every desktop has (DejaVu Sans).
QString symbol(ActionBar::Role role)
{
    switch (role) {
    case ActionBar::Role::spitAll:
    case ActionBar::Role::spit:
        return QStringLiteral("\u21A9");
    case ActionBar::Role::open:
        return QStringLiteral("\u2197");
    case ActionBar::Role::look:
        return QStringLiteral("\u25C9");
    case ActionBar::Role::chat:
        return QStringLiteral("\u275D");
    case ActionBar::Role::copy:
        return QStringLiteral("\u2750");
    case ActionBar::Role::clear:
        return QStringLiteral("\u2715");
    }
    // Reached only by a value outside the enum, since every enumerator returns above; a new role
    // needs its own case there or it gets an empty symbol.
    return {};
}

} // namespace

ActionBar::ActionBar(QWidget* parent)
    : QWidget(parent)
{
    // The height depends on the width because the hint text wraps when the bar is narrow.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    rebuild();
}

void ActionBar::setSelection(int count, bool chatOffered)
{
    // Unchanged input keeps the present widgets, so button pointers and hover state survive
    // repeated calls.
    if (count == m_count && chatOffered == m_chat)
        return;
    m_count = count;
    m_chat = chatOffered;
    rebuild();
}

// Goes straight to rebuild(), because setSelection() with the same values would return early and
// leave the old language on the buttons.
void ActionBar::retranslate()
{
    rebuild();
}

// Makes one button for a selection row. Title, tooltip and colours come from the role; roles that
// fall to the default case would get an empty title, and buildRow() passes none of those.
PillLabel* ActionBar::actionButton(Role role, bool labels, QWidget* parent)
{
    QString title, help;
    Pill style{Palette::surface(), Palette::ink()};
    switch (role) {
    case Role::spit:
        // The title is made from the count, which is why a change of count alone needs a rebuild.
        title = Inventory::spitTitle(m_count);
        help = L("Seçilenler eski yerine döner", "The selected files go back to where they were");
        style = Pill{Palette::tongue(), Palette::bottom()};
        break;
    case Role::open:
        title = L("Aç", "Open");
        help = L("Dosyayı kendi uygulamasında aç", "Open the file in its app");
        break;
    case Role::look:
        title = L("Göz at", "Preview");
        help = L("Dosyayı açmadan içine bak", "Peek inside without opening");
        break;
    case Role::chat:
        title = L("Sohbete ekle", "Add to chat");
        help = L("Seçilen dosyaları sohbete ek olarak koy; sonra " + Monster::withSuffix(Monster::productName, Monster::Suffix::dative) + " ne yapacağını yaz",
                 "Attach the selected files to the chat, then tell Nomlet what to do");
        style = Pill{Palette::lavender(), Palette::bottom()};
        break;
    case Role::copy:
        title = L("Kopyala", "Copy");
        help = L("Panoya kopyala", "Copy to clipboard");
        break;
    default:
        break;
    }
    // The spit button always keeps its title and its own tooltip.
    const bool withTitle = labels || role == Role::spit;
    PillLabel* button = style.makeBody(withTitle ? symbol(role) + QLatin1Char(' ') + title : symbol(role), parent);
    // Without a visible title the tooltip has to name the action as well, so Open shows "Open ·
    // Open the file in its app" in the symbol row and only the second half in the title row.
    button->setToolTip(withTitle ? help : title + QStringLiteral(" · ") + help);
    connect(button, &QAbstractButton::clicked, this, [this, role] { emit triggered(role); });
    return button;
}

// Builds one form of the selection row and records its buttons by role in the given hash, so
// button() can find them later. The row belongs to the bar and starts hidden or shown as
// chooseForm() decides.
QWidget* ActionBar::buildRow(bool labels, QHash<Role, PillLabel*>& buttons)
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kGap);
    // Chat and Copy share one slot, so the row has the same number of buttons either way.
    QList<Role> roles{Role::spit, Role::open, Role::look, m_chat ? Role::chat : Role::copy};
    for (Role role : roles) {
        PillLabel* b = actionButton(role, labels, row);
        buttons.insert(role, b);
        layout->addWidget(b, 0, Qt::AlignVCenter);
    }
    // The stretch takes the spare width and pushes the clear button to the right edge.
    layout->addStretch(1);
    // Made apart from actionButton() because it is a bare symbol in both forms.
    PillLabel* clear = Pill{Qt::transparent, Palette::muted(), true}.makeBody(symbol(Role::clear), row);
    clear->setToolTip(L("Seçimi kaldır", "Clear selection"));
    connect(clear, &QAbstractButton::clicked, this, [this] { emit triggered(Role::clear); });
    buttons.insert(Role::clear, clear);
    layout->addWidget(clear, 0, Qt::AlignVCenter);
    row->setMinimumHeight(kMinHeight);
    return row;
}

void ActionBar::rebuild()
{
    // Deleting the three containers takes their buttons along. Deletion waits for the event loop
    // because a rebuild can be started by the click of one of these very buttons; hiding at once
    // keeps the old row from showing beside the new one until then.
    for (QWidget* w : {m_hint, m_labelRow, m_symbolRow}) {
        if (w) {
            w->hide();
            w->deleteLater();
        }
    }
    m_hint = m_labelRow = m_symbolRow = nullptr;
    // These pointed into the discarded widgets, so they are cleared before anyone can ask for
    // them.
    m_hintText = nullptr;
    m_spitAll = nullptr;
    m_labelButtons.clear();
    m_symbolButtons.clear();

    if (m_count == 0) {
        m_hint = new QWidget(this);
        auto* layout = new QHBoxLayout(m_hint);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(kGap);
        QLabel* hand = BellyWidgets::label(QStringLiteral("\u261D"), 12, QFont::Normal, Palette::muted(), m_hint);
        // Without a chat the hint offers what the row then holds: Copy.
        m_hintText = BellyWidgets::label(m_chat ? L("Bir dosyaya tıkla: tükür, aç ya da sohbete ekle.",
                                                    "Click a file to spit it, open it or add it to chat.")
                                                : L("Bir dosyaya tıkla: tükür, aç ya da kopyala.",
                                                    "Click a file to spit it, open it or copy it."),
                                         12, QFont::Normal, Palette::muted(), m_hint);
        m_hintText->setWordWrap(true);
        m_hintText->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        m_spitAll = Pill{Palette::surface(), Palette::ink()}.makeBody(
            symbol(Role::spitAll) + QLatin1Char(' ') + L("Hepsini tükür", "Spit all"), m_hint);
        m_spitAll->setToolTip(L("Karındaki her dosya eski yerine döner", "Every file goes back to where it was"));
        connect(m_spitAll, &QAbstractButton::clicked, this, [this] { emit triggered(Role::spitAll); });
        layout->addWidget(hand, 0, Qt::AlignVCenter);
        layout->addWidget(m_hintText, 1, Qt::AlignVCenter);
        layout->addWidget(m_spitAll, 0, Qt::AlignVCenter);
        m_hint->setMinimumHeight(kMinHeight);
        // A child added to a parent that is already visible stays hidden until it is shown.
        m_hint->show();
    } else {
        m_labelRow = buildRow(true, m_labelButtons);
        m_symbolRow = buildRow(false, m_symbolButtons);
    }
    // The bar has no layout of its own, and a rebuild need not bring a resize event, so the new
    // widgets are placed here. The parent layout is then told that the size hints may have
    // changed.
    chooseForm();
    updateGeometry();
}

// Gives the visible form the whole bar. For a selection it compares the title row's preferred
// width with the bar: a row that wants 360 in a bar of 320 gives way to symbols, while one that
// wants exactly 320 still fits.
void ActionBar::chooseForm()
{
    if (m_hint) {
        m_hint->setGeometry(rect());
        return;
    }
    // The first form that fits: titles, else symbols only.
    m_labels = m_labelRow->sizeHint().width() <= width();
    m_labelRow->setVisible(m_labels);
    m_symbolRow->setVisible(!m_labels);
    (m_labels ? m_labelRow : m_symbolRow)->setGeometry(rect());
}

// Looks only in the form now shown. A role the row lacks, such as chat while Copy is offered, is
// missing from the hash and gives null.
PillLabel* ActionBar::button(Role role) const
{
    if (role == Role::spitAll)
        return m_spitAll;
    if (m_count == 0)
        return nullptr;
    return (m_labels ? m_labelButtons : m_symbolButtons).value(role);
}

int ActionBar::heightForWidth(int width) const
{
    if (m_hint)
        return std::max(kMinHeight, m_hint->layout()->heightForWidth(width));
    // The selection rows do not wrap, so the given width plays no part here.
    return std::max(kMinHeight, m_symbolRow->sizeHint().height());
}

// Asks for the symbol row's width, not the title row's, so the bar never demands room for titles
// and only uses it when it is there. Before the hint has a width, its preferred width stands in
// for working out the height.
QSize ActionBar::sizeHint() const
{
    if (m_hint)
        return {m_hint->sizeHint().width(), heightForWidth(width() > 0 ? width() : m_hint->sizeHint().width())};
    return {m_symbolRow->sizeHint().width(), heightForWidth(width())};
}

QSize ActionBar::minimumSizeHint() const
{
    // Zero width lets the surrounding layout make the bar as narrow as it likes.
    return {0, kMinHeight};
}

void ActionBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    chooseForm();
}
