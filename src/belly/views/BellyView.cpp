/*
 * Shows the store's files as a searchable grid with a selection, or as a list of past bites, and
 * turns clicks into spits, opens, copies and chat hand-offs. Store signals go through
 * scheduleRefresh(), which groups them, and end in refresh(); it derives the shown list, the
 * chips, the badge and the messages from the store and the view state. Changes to the selection
 * alone take the lighter refreshSelection(). Picks are kept as ids and turned into files when an
 * action needs them. build() has to run before retranslate(), which fills in the texts.
 */
#include "belly/views/BellyView.h"

#include "belly/Store.h"
#include "belly/views/ActionBar.h"
#include "belly/views/BellyWidgets.h"
#include "belly/views/FileGrid.h"
#include "belly/views/HistoryList.h"
#include "belly/views/PreviewWindow.h"
#include "base/Lang.h"
#include "platform/Clipboard.h"
#include "platform/Defaults.h"
#include "platform/Opener.h"
#include "platform/MotionPreference.h"
#include "ui/Panel.h"
#include "ui/Draw.h"
#include "ui/MenuBox.h"
#include "ui/BellyPanel.h"
#include "ui/PanelCard.h"
#include "ui/PanelHeader.h"
#include "ui/Pill.h"
#include "ui/PillLabel.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The search field's capsule with its magnifying glass.
class SearchCapsule : public QWidget {
public:
    // The left margin leaves room for the icon that paintEvent() draws: 12 before it, 14 for the
    // glass and 8 after it, so the text starts at 34. Change the 12 and the 14 in both places, or
    // the text runs into the glass.
    SearchCapsule(QLineEdit* edit, QWidget* parent)
        : QWidget(parent)
    {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(12 + 14 + 8, 8, 12, 8);
        row->addWidget(edit);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box(rect());
        p.fillPath(Draw::capsule(box), Palette::surface());
        BellyWidgets::paintMagnifier(p, QRectF(12, box.center().y() - 7, 14, 14), Palette::muted());
    }
};

} // namespace

// The store is held by reference, so it has to outlive the page; the settings are used only for
// the connection made below. An empty opener is replaced by a DesktopOpener, so the actions can
// call m_opener without a check.
BellyView::BellyView(Store& store, Defaults& settings, std::function<void()> onSpit,
                     std::function<void(const QList<EatenFile>&)> onSpitFiles, bool embedded,
                     std::function<void(const QList<EatenFile>&)> onSendToChat, std::shared_ptr<Opener> opener,
                     QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_onSpit(std::move(onSpit))
    , m_onSpitFiles(std::move(onSpitFiles))
    , m_onSendToChat(std::move(onSendToChat))
    , m_opener(opener ? std::move(opener) : std::make_shared<DesktopOpener>())
    , m_embedded(embedded)
    , m_refreshTimer(new QTimer(this))
{
    m_refreshTimer->setSingleShot(true);
    connect(m_refreshTimer, &QTimer::timeout, this, &BellyView::refresh);
    build();

    // Items come one by one while a drop is eaten: per item nothing goes over
    // every file. Eating only adds, so picks can go only when files go; a
    // hidden page catches up when it comes on screen; the redraw is one.
    m_fileCount = m_store.files().size();
    // Growth skips the pruning: going from 10 files to 11 leaves the picks alone, while 11 to 10,
    // or an unchanged count, checks them against the store. m_fileCount is updated after the
    // comparison, which needs the previous count.
    connect(&m_store, &Store::filesChanged, this, [this] {
        const qsizetype count = m_store.files().size();
        if (!m_picked.isEmpty() && count <= m_fileCount)
            m_picked = Inventory::pruned(m_picked, m_store.files());
        m_fileCount = count;
        m_historyDirty = true;
        if (isVisible())
            refreshSelection();
        scheduleRefresh();
    });
    connect(&m_store, &Store::historyChanged, this, [this] {
        m_historyDirty = true;
        scheduleRefresh();
    });
    connect(&settings, &Defaults::changed, this, [this](const QString& key) {
        if (key == QLatin1String(Lang::key))
            retranslate();
    });

    m_grid->setReduceMotion(m_reduceMotion);
    retranslate();
}

BellyView::~BellyView() = default;

// Puts both pages in one column; refresh() switches between them by visibility, so neither is
// built again on a switch. The page switch and the chips are not made here but in rebuildSwitch()
// and rebuildChips(), which replace them as the state changes.
void BellyView::build()
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setSpacing(12);
    if (m_embedded) {
        column->setContentsMargins(0, 0, 0, 0);
        root->addWidget(new PanelCard(Palette::tongue(), kEmbeddedWidth, body, this));
    } else {
        const int inset = int(Panel::kCardPadding);
        column->setContentsMargins(inset, inset, inset, inset);
        root->addWidget(body);
        setFixedWidth(kWidth);
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Minimum);

    // Header: caption and title, the page switch and the count badge.
    auto* trailing = new QWidget;
    m_trailing = new QHBoxLayout(trailing);
    m_trailing->setContentsMargins(0, 0, 0, 0);
    m_trailing->setSpacing(8);
    m_badge = new CapsuleLabel(Draw::font(11, QFont::DemiBold), Palette::surface(), Palette::lavender(), 9, 4);
    m_trailing->addWidget(m_badge);
    m_header = new PanelHeader(QString(), QString(), Palette::tongue(), trailing);
    m_header->eyebrowLabel()->setVisible(m_embedded);
    column->addWidget(m_header);

    // The file page.
    m_filePage = new QWidget;
    auto* page = new QVBoxLayout(m_filePage);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(10);
    m_search = new QLineEdit;
    m_search->setFrame(false);
    m_search->setFont(Draw::font(13));
    m_search->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none;"
                                           " color: rgb(237,230,255); selection-background-color: rgb(194,173,255);"
                                           " selection-color: rgb(28,15,61); }"));
    QPalette pal = m_search->palette();
    pal.setColor(QPalette::PlaceholderText, Palette::muted());
    m_search->setPalette(pal);
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text == m_query)
            return;
        m_query = text;
        refresh();
    });
    m_searchBox = new SearchCapsule(m_search, m_filePage);
    page->addWidget(m_searchBox);

    m_chipRow = new QWidget;
    auto* chips = new QHBoxLayout(m_chipRow);
    chips->setContentsMargins(0, 0, 0, 0);
    chips->setSpacing(6);
    chips->addStretch(1);
    page->addWidget(m_chipRow);

    auto* orderRow = new QHBoxLayout;
    orderRow->setSpacing(8);
    m_orderBox = new MenuBox;
    m_orderBox->setFixedWidth(130);
    // The order is kept as item data and the label stays empty until retranslate(), so entries are
    // found by value and depend on neither position nor language.
    for (Inventory::Order order : Inventory::allOrders())
        m_orderBox->addItem(QString(), int(order));
    // activated comes from the user's choice, not from setCurrentIndex(), so setOrder() can move
    // the box without being called again.
    connect(m_orderBox, &QComboBox::activated, this,
            [this](int index) { setOrder(Inventory::Order(m_orderBox->itemData(index).toInt())); });
    orderRow->addWidget(m_orderBox);
    orderRow->addStretch(1);
    m_selectAll = Pill{Palette::surface(), Palette::ink(), true}.makeBody(QString());
    connect(m_selectAll, &QAbstractButton::clicked, this, [this] {
        m_picked = Inventory::toggledAll(m_shown, m_picked);
        refreshSelection();
    });
    orderRow->addWidget(m_selectAll);
    page->addLayout(orderRow);

    m_gridWell = new WellFrame(14);
    m_gridWell->setFixedHeight(kGridHeight);
    auto* well = new QVBoxLayout(m_gridWell);
    well->setContentsMargins(0, 0, 0, 0);
    m_grid = new FileGrid;
    well->addWidget(m_grid);
    page->addWidget(m_gridWell);
    m_empty = new WellMessage(190);
    page->addWidget(m_empty);
    column->addWidget(m_filePage);

    connect(m_grid, &FileGrid::toggled, this, [this](const EatenFile& file) { toggle(file.id()); });
    connect(m_grid, &FileGrid::activated, this, [this](const EatenFile& file) { open(file); });
    connect(m_grid, &FileGrid::menuRequested, this, [this](const EatenFile& file, const QPoint& at) {
        // popup() returns at once, so the menu can't be a local object here; it frees itself when
        // it closes.
        QMenu* menu = contextMenu(file, this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(at);
    });

    // The history page.
    m_history = new HistoryList;
    m_history->hide();
    connect(m_history, &HistoryList::undo, this, &BellyView::undo);
    column->addWidget(m_history);

    m_actionBar = new ActionBar;
    connect(m_actionBar, &ActionBar::triggered, this, [this](ActionBar::Role role) { onBarAction(int(role)); });
    column->addWidget(m_actionBar);
    if (!m_embedded)
        column->addStretch(1);
}

// Also the last step of construction: it makes the first page switch and, through refresh(), fills
// the page for the first time. It can run again at each change of language, as it sets texts over
// the old ones and replaces the switch and the chips.
void BellyView::retranslate()
{
    m_header->eyebrowLabel()->setText(L("ENVANTER", "INVENTORY"));
    m_header->titleLabel()->setText(L("Karnındakiler", "In the belly"));
    m_search->setPlaceholderText(L("Dosya adı ara", "Search file names"));
    for (int i = 0; i < m_orderBox->count(); ++i)
        m_orderBox->setItemText(i, Inventory::label(Inventory::Order(m_orderBox->itemData(i).toInt())));
    m_orderBox->setCurrentIndex(m_orderBox->findData(int(m_order)));
    rebuildSwitch();
    m_chipKinds.clear(); // rebuilt with the new labels
    m_grid->retranslate();
    m_actionBar->retranslate();
    m_historyDirty = true;
    refresh();
}

// Replaces the button, since its colours as well as its text depend on the page. The text names
// the page a click leads to, not the current one: with the history showing it reads "Files".
void BellyView::rebuildSwitch()
{
    if (m_switch) {
        // Later: this may run inside the old button's own click.
        m_trailing->removeWidget(m_switch);
        m_switch->hide();
        m_switch->deleteLater();
    }
    const Pill style = m_showHistory ? Pill{Palette::lavender(), Palette::bottom(), true}
                                     : Pill{Palette::surface(), Palette::ink(), true};
    m_switch = style.makeBody(m_showHistory ? L("Dosyalar", "Files") : L("Geçmiş", "History"));
    connect(m_switch, &QAbstractButton::clicked, this, [this] { setShowHistory(!m_showHistory); });
    m_trailing->insertWidget(0, m_switch);
}

void BellyView::rebuildChips(const QList<Inventory::Kind>& kinds)
{
    // The same limit as in refresh(), which ignores m_kind below three kinds. The two have to
    // agree, or a hidden row would still filter the files.
    m_chipRow->setVisible(kinds.size() >= 3);
    // Typing in the search field ends up here too; with the same kinds and the same choice the
    // present chips are kept.
    if (kinds == m_chipKinds && m_kind == m_chipKind && !m_chips.isEmpty())
        return;
    m_chipKinds = kinds;
    m_chipKind = m_kind;
    auto* row = static_cast<QHBoxLayout*>(m_chipRow->layout());
    for (PillLabel* chip : std::as_const(m_chips)) {
        row->removeWidget(chip);
        chip->hide();
        chip->deleteLater(); // may be the chip being clicked
    }
    m_chips.clear();
    // Counts up from the front, so three chips land at 0, 1 and 2 and the stretch added in build()
    // stays behind them.
    int at = 0;
    for (Inventory::Kind kind : kinds) {
        const bool current = kind == m_kind;
        const Pill style = current ? Pill{Palette::lavender(), Palette::bottom(), true}
                                   : Pill{Palette::surface(), Palette::ink(), true};
        PillLabel* chip = style.makeBody(Inventory::label(kind), m_chipRow);
        connect(chip, &QAbstractButton::clicked, this, [this, kind] { setKind(kind); });
        row->insertWidget(at++, chip);
        m_chips << chip;
    }
}

// With a redraw already pending, further changes just wait for it, as refresh() reads the store
// afresh when it runs.
void BellyView::scheduleRefresh()
{
    if (m_refreshTimer->isActive())
        return;
    if (!isVisible()) {
        m_stale = true; // redrawn when it comes on screen
        return;
    }
    // A drop of many files publishes each one: redraw at once after a quiet
    // spell, then at most every kRefreshGapMs while they keep coming.
    const qint64 since = m_lastRefresh.isValid() ? m_lastRefresh.elapsed() : kRefreshGapMs;
    // With a gap of 120, a change 50 ms after the last redraw waits 70 ms; one after 500 ms gets 0
    // and runs on the next pass of the event loop.
    m_refreshTimer->start(int(std::max<qint64>(0, kRefreshGapMs - since)));
}

// Rebuilds what is shown from the store and the view state. The pending redraw is cancelled and
// the clock restarted first, so a direct call counts as that redraw and the next scheduled one
// keeps its distance.
void BellyView::refresh()
{
    m_refreshTimer->stop();
    m_lastRefresh.start();
    m_stale = false;
    const QList<EatenFile>& files = m_store.files();
    // The picks are compared with the whole store, not with the filtered list, so a pick that the
    // search merely hides is kept.
    m_picked = Inventory::pruned(m_picked, files);
    // Without the chips there is no way to change the kind: filter by none
    // then, or a page emptied by the filter would stay empty. The kind itself
    // is kept for when the chips come back.
    const QList<Inventory::Kind> kinds = Inventory::kinds(files);
    const bool chips = kinds.size() >= 3;
    m_shown = Inventory::shown(files, chips ? m_kind : Inventory::Kind::all, m_query, m_order);

    m_badge->setVisible(!files.isEmpty());
    if (!files.isEmpty())
        m_badge->setText(Inventory::countBadge(files));

    m_filePage->setVisible(!m_showHistory);
    m_history->setVisible(m_showHistory);
    // While the file page shows, the flag stays set and the rebuilding waits until the history is
    // on screen.
    if (m_showHistory && m_historyDirty) {
        m_history->rebuild(m_store);
        m_historyDirty = false;
    }

    rebuildChips(kinds);
    const bool any = !m_shown.isEmpty();
    m_gridWell->setVisible(any);
    m_empty->setVisible(!any);
    // An empty result has to reach the grid as well, or it would hold on to the sections of the
    // previous one.
    m_grid->setSections(any ? Inventory::sections(m_shown, m_order) : QList<Inventory::DaySection>{});
    if (!any) {
        if (files.isEmpty())
            m_empty->setTexts(L("Karnı boş", "The belly is empty"),
                              L("Zumbaka bir dosya sürükle, burada saklasın.",
                                "Drag a file onto the monster and it keeps it here."));
        else
            m_empty->setTexts(L("Burada öyle bir şey yok", "Nothing like that here"),
                              L("Aramayı ya da türü değiştir.", "Change the search or the type."));
    }
    refreshSelection();
}

bool BellyView::redrawPending() const
{
    return m_refreshTimer->isActive();
}

// Brings the widgets that depend on the picks up to date without filtering or sorting again.
// refresh() calls it last because it also reads m_shown.
void BellyView::refreshSelection()
{
    m_grid->setPicked(m_picked);
    m_selectAll->setVisible(!m_shown.isEmpty());
    m_selectAll->setText(Inventory::allShownPicked(m_shown, m_picked) ? L("Seçimi kaldır", "Deselect")
                                                                       : L("Tümünü seç", "Select all"));
    m_actionBar->setVisible(!m_store.files().isEmpty());
    // The history page shows no files: the selection waits for the file
    // page, and the bar offers nothing for files out of sight.
    m_actionBar->setSelection(m_showHistory ? 0 : int(m_picked.size()), bool(m_onSendToChat));
}

// Looks in the whole store, not in m_shown, so a picked file still counts after a search has
// hidden it.
QList<EatenFile> BellyView::pickedFiles() const
{
    return Inventory::pickedFiles(m_store.files(), m_picked);
}

// setText() emits textChanged before it returns, so m_query normally matches by the check below.
// The branch sets the query directly if the field did not pass on exactly this text.
void BellyView::setQuery(const QString& query)
{
    m_search->setText(query); // the field's signal refreshes
    if (m_query != query) {
        m_query = query;
        refresh();
    }
}

void BellyView::setKind(Inventory::Kind kind)
{
    m_kind = kind;
    refresh();
}

void BellyView::setOrder(Inventory::Order order)
{
    m_order = order;
    m_orderBox->setCurrentIndex(m_orderBox->findData(int(order)));
    refresh();
}

void BellyView::setShowHistory(bool on)
{
    if (on == m_showHistory)
        return;
    m_showHistory = on;
    rebuildSwitch();
    refresh();
    // Comes after refresh(), which has put the file page back on show. A page off screen leaves
    // the focus to showEvent().
    if (!on && isVisible())
        m_search->setFocus();
}

// The flag is checked when an answer arrives, not when it is asked for, so a choice made by hand
// in between also wins.
void BellyView::followMotion(MotionPreference& preference)
{
    preference.reduced(this, [this](bool reduced) {
        if (m_motionSet)
            return;
        m_reduceMotion = reduced;
        m_grid->setReduceMotion(reduced);
    });
}

void BellyView::setReduceMotion(bool on)
{
    m_motionSet = true;
    m_reduceMotion = on;
    m_grid->setReduceMotion(on);
}

// An empty path closes the window. The window is made on first use and then reused; its closed
// signal clears m_preview, so preview() turns empty as well when the user closes it.
void BellyView::setPreview(const std::optional<QString>& path)
{
    m_preview = path;
    if (!path) {
        if (m_previewWindow && m_previewWindow->isVisible())
            m_previewWindow->close();
        return;
    }
    if (!m_previewWindow) {
        m_previewWindow = new PreviewWindow(this);
        connect(m_previewWindow, &PreviewWindow::closed, this, [this] { m_preview.reset(); });
    }
    m_previewWindow->showFile(*path);
}

QString BellyView::badgeText() const
{
    // isHidden() tells whether the badge itself was hidden; isVisible() would also be false
    // whenever the page is off screen.
    return m_badge->isHidden() ? QString() : m_badge->text();
}

QStringList BellyView::emptyMessage() const
{
    if (m_empty->isHidden())
        return {};
    return {m_empty->title(), m_empty->detail()};
}

// remove() returns false if the id was not picked, and only then is it added: a first click picks,
// a second one unpicks.
void BellyView::toggle(const QString& id)
{
    if (!m_picked.remove(id))
        m_picked.insert(id);
    refreshSelection();
}

void BellyView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Changes that came while the page was hidden left only this flag behind, so they are drawn
    // now.
    if (m_stale)
        refresh();
    m_floating = true;
    m_grid->setFloating(true);
    if (!m_showHistory)
        m_search->setFocus();
}

void BellyView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
}

// Goes above the body in the outer layout, so in the embedded page it lies outside the card. A
// second call would put its widget above the first one.
void BellyView::setTop(QWidget* top)
{
    auto* holder = new QWidget;
    auto* box = new QVBoxLayout(holder);
    box->setContentsMargins(16, 10, 16, 0);
    box->addWidget(top);
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, holder);
}

void BellyView::paintEvent(QPaintEvent*)
{
    if (m_embedded)
        return; // the card draws itself
    QPainter p(this);
    BellyPanel::paint(p, rect());
}

// Each action that works on the item holds its own copy of it, so it does not depend on the
// store's list staying unchanged while the menu is open.
QMenu* BellyView::contextMenu(const EatenFile& file, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    menu->addAction(L("Aç", "Open"), this, [this, file] { open(file); });
    menu->addAction(L("Göz at", "Preview"), this, [this, file] { setPreview(file.location()); });
    menu->addAction(L("Tükür", "Spit"), this, [this, file] {
        spitChosen({file});
        m_picked.remove(file.id());
        refreshSelection();
        if (m_onSpit)
            m_onSpit();
    });
    if (m_onSendToChat) {
        // With A, B and C picked, the menu of B offers all three, while that of an unpicked D
        // offers D alone. pickedFiles() is called when the action runs, so it takes the picks of
        // that moment.
        if (m_picked.size() > 1 && m_picked.contains(file.id()))
            menu->addAction(L("Seçilenleri sohbete ekle", "Add selected to chat"), this,
                            [this] { sendToChat(pickedFiles()); });
        else
            menu->addAction(L("Sohbete ekle", "Add to chat"), this, [this, file] { sendToChat({file}); });
    }
    menu->addAction(L("Kopyala", "Copy"), this, [this, file] { copy({file}); });
    menu->addAction(L("Dosya yöneticisinde göster", "Show in file manager"), this,
                    [this, file] { m_opener->reveal(file.location()); });
    return menu;
}

// The host's callback takes the place of the store's spitting; calling both would spit the same
// files twice.
void BellyView::spitChosen(const QList<EatenFile>& files)
{
    if (m_onSpitFiles)
        m_onSpitFiles(files);
    else
        m_store.spit(files);
}

// The files are looked up before the picks are cleared, and the host is told last, when the page
// no longer holds picks.
void BellyView::spitPicked()
{
    spitChosen(pickedFiles());
    m_picked.clear();
    refreshSelection();
    if (m_onSpit)
        m_onSpit();
}

// Goes straight to the store even if the host gave m_onSpitFiles, which serves chosen items only.
void BellyView::spitAll()
{
    m_store.spitAll();
    m_picked.clear();
    refreshSelection();
    if (m_onSpit)
        m_onSpit();
}

void BellyView::open(const EatenFile& file)
{
    // A result of false (the item is gone) is not reported.
    m_opener->open(QUrl::fromLocalFile(file.location()));
}

// Hands over the locations, not the contents. The session's clipboard is made on the first copy
// unless useClipboard() has supplied one before.
void BellyView::copy(const QList<EatenFile>& files)
{
    QStringList paths;
    for (const EatenFile& file : files)
        paths << file.location();
    if (!m_clipboard)
        m_clipboard = std::make_shared<SessionClipboard>();
    m_clipboard->setFiles(paths);
}

void BellyView::sendToChat(const QList<EatenFile>& files)
{
    if (m_onSendToChat)
        m_onSendToChat(files);
    m_picked.clear();
    refreshSelection();
}

void BellyView::undo(const Bite& bite)
{
    // Always the store itself, never the host's spitting.
    m_store.spit(m_store.remaining(bite));
    if (m_onSpit)
        m_onSpit();
}

// Takes an int because the header only forward-declares ActionBar and so can't name its Role;
// build() casts it and this casts it back.
void BellyView::onBarAction(int value)
{
    switch (ActionBar::Role(value)) {
    case ActionBar::Role::spitAll:
        spitAll();
        break;
    case ActionBar::Role::spit:
        spitPicked();
        break;
    case ActionBar::Role::open:
        for (const EatenFile& file : pickedFiles())
            open(file);
        break;
    // There is one preview window, so only the first of several picks is shown.
    case ActionBar::Role::look: {
        const QList<EatenFile> files = pickedFiles();
        if (!files.isEmpty())
            setPreview(files.first().location());
        break;
    }
    case ActionBar::Role::chat:
        sendToChat(pickedFiles());
        break;
    case ActionBar::Role::copy:
        copy(pickedFiles());
        break;
    case ActionBar::Role::clear:
        m_picked.clear();
        refreshSelection();
        break;
    }
}
