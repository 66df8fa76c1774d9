// The belly page under a real widget application (offscreen): selection,
// the action bar, the context menu, the history and the preview window.

#include "belly/BellyFixture.h"
#include "belly/Thumbnails.h"
#include "belly/views/ActionBar.h"
#include "belly/views/BellyView.h"
#include "belly/views/FileGrid.h"
#include "belly/views/HistoryList.h"
#include "belly/views/PreviewWindow.h"
#include "platform/Defaults.h"
#include "platform/Opener.h"
#include "support/FakeClipboard.h"
#include "support/FakeMotionPreference.h"
#include "support/FakeOpener.h"
#include "support/WidgetTestMain.h"
#include "ui/Panel.h"
#include "ui/PanelHeader.h"
#include "ui/PillLabel.h"
#include "support/SettingsTestDoor.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPdfWriter>
#include <QPainter>
#include <QTimer>
#include <QToolTip>

#include <gtest/gtest.h>

using widgettest::spin;
using widgettest::until;

namespace {

// The event goes out through sendEvent, so the target has handled it before this returns and no
// event loop turn is needed. `at` is in the target's own coordinates; the global position is
// worked out from it.
void mouse(QWidget* target, QEvent::Type type, const QPoint& at, Qt::MouseButton button = Qt::LeftButton)
{
    const QPointF p(at);
    // Qt's buttons() holds the state after the event: the button is down after a press or a double
    // click, but no longer after a release.
    QMouseEvent e(type, p, target->mapToGlobal(p), button,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : button, Qt::NoModifier);
    QApplication::sendEvent(target, &e);
}

// A plain click as a widget sees it, a press and then a release at one point. A double click needs
// its own event and is built by hand in the test that wants one.
void click(QWidget* target, const QPoint& at)
{
    mouse(target, QEvent::MouseButtonPress, at);
    mouse(target, QEvent::MouseButtonRelease, at);
}

// The texts come in menu order. A plain separator would appear as an empty string, so comparing
// the whole list also checks that no extra entry is there.
QStringList texts(const QMenu& menu)
{
    QStringList out;
    for (QAction* a : menu.actions())
        out << a->text();
    return out;
}

// The match is exact, so "Add to chat" does not find "Add selected to chat". Returns null when
// nothing matches; the callers that trigger the result at once rely on the entry being there.
QAction* action(const QMenu& menu, const QString& text)
{
    for (QAction* a : menu.actions()) {
        if (a->text() == text)
            return a;
    }
    return nullptr;
}

// A real, decodable PNG of one colour. The size matters: the quick look test expects a label
// showing exactly 64 by 48.
QByteArray png(QColor colour)
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Each test feeds files to a real store in the fixture's home, builds the page over it and drives
// it with synthetic events. The view is not made in SetUp, because some tests eat first and others
// start with an empty belly or build the view themselves. What leaves the page is caught on the
// way out: opened and revealed files by the fake opener, spits by a counter.
class BellyViewTest : public BellyTest {
protected:
    void SetUp() override
    {
        BellyTest::SetUp();
        // The expected texts are English, so the language is fixed before any view reads it.
        raw(Defaults::standard()).set(QStringLiteral("dil"), QStringLiteral("en"));
        store = testStore();
        opener = std::make_shared<FakeOpener>();
    }
    void TearDown() override
    {
        // The view was built on *store, so it has to go before the store, and both before the base
        // fixture takes down what they stand on.
        view.reset();
        store.reset();
        BellyTest::TearDown();
    }

    // Eats the files in one drop.
    void eat(const QStringList& relativePaths)
    {
        QStringList paths;
        // Names ending in .png get a real picture; the others hold their own relative path as
        // bytes. A "b.pdf" made here is therefore a PDF by name only.
        for (const QString& r : relativePaths)
            paths << (r.endsWith(".png") ? home.write(r, png(Qt::red)) : home.write(r, r.toUtf8()));
        // All paths go in with one call, which makes one history entry. Tests that need several
        // entries call eat() several times.
        store->eat(paths);
        settle();
    }

    // The store's work done and the page redrawn from its news.
    void settle()
    {
        // The order counts: first the store finishes, then the loop delivers its news to the page,
        // and only then can the page's redraw be waited for.
        store->settle(0);
        spin();
        // eat() is often called before makeView(), when there is no page to wait for. A page that
        // exists but is hidden is waited for as well, so it must not keep a redraw pending.
        if (view) {
            ASSERT_TRUE(until([&] { return !view->redrawPending(); }));
        }
    }

    // With no arguments the page has neither a host for spitting nor a chat: the store itself
    // spits, and Copy takes the place of the chat button. Tests pass a callback to get the other
    // variant. The onSpit callback is given in either case and counts in `spits`.
    void makeView(std::function<void(const QList<EatenFile>&)> spitFiles = {},
                  std::function<void(const QList<EatenFile>&)> chat = {})
    {
        view = std::make_unique<BellyView>(*store, Defaults::standard(), [this] { ++spits; }, std::move(spitFiles), true, std::move(chat),
                                           opener);
        // Motion is off by default so that items stay still in their cells. This counts as a
        // choice made by hand, so a view made here no longer follows the desktop's setting.
        view->setReduceMotion(true);
        view->show();
        // Lets the page lay itself out, since the tests ask for cell positions right afterwards.
        spin();
    }

    // Finds the first item with this name in the store's current list. The reference points at the
    // store's own item, so a test that needs it after a spit takes a copy first. An unknown name
    // marks the test as failed and gives back an empty item, so the test runs on instead of
    // crashing.
    const EatenFile& file(const QString& name) const
    {
        for (const EatenFile& f : store->files()) {
            if (f.name() == name)
                return f;
        }
        static EatenFile none;
        ADD_FAILURE() << "no item " << name.toStdString();
        return none;
    }

    // Toggles the item as a user would, through the viewport, since cell rectangles are in
    // viewport coordinates. A null rectangle means the grid has no cell for the item, and clicking
    // its centre would prove nothing.
    void clickItem(const QString& name)
    {
        const QRect cell = view->grid()->cellRect(file(name).id());
        ASSERT_FALSE(cell.isNull()) << name.toStdString();
        click(view->grid()->viewport(), cell.center());
    }

    // Looks the names up in the store at the moment of the call, so they must still be in the
    // belly. As a set, it leaves the order of picking out of the comparison.
    QSet<QString> ids(const QStringList& names) const
    {
        QSet<QString> out;
        for (const QString& n : names)
            out << file(n).id();
        return out;
    }

    std::unique_ptr<Store> store;
    std::shared_ptr<FakeOpener> opener;
    std::unique_ptr<BellyView> view;
    // Raised by the page's onSpit callback only. Calling store->spit() directly does not touch it,
    // which lets tests tell a spit made on the page from one made elsewhere.
    int spits = 0;
};

// The bar has two states, the hint with nothing selected and buttons with a selection. One click
// on an item switches to the second, and another on the same item switches back.
TEST_F(BellyViewTest, ClickTogglesTheItemAndTheBarFollows)
{
    eat({"Desktop/a.png", "Desktop/b.pdf", "Desktop/c.txt"});
    makeView();
    ActionBar* bar = view->actionBar();
    ASSERT_TRUE(bar->isVisible());
    EXPECT_TRUE(bar->hintShown());
    // Without a chat the hint offers what the row holds: Copy.
    EXPECT_EQ(bar->hintText()->text(), "Click a file to spit it, open it or copy it.");

    clickItem("a.png");
    EXPECT_EQ(view->picked(), ids({"a.png"}));
    EXPECT_FALSE(bar->hintShown());
    ASSERT_NE(bar->button(ActionBar::Role::spit), nullptr);
    // Only the end of the label is compared, so a symbol in front of the word does not matter.
    EXPECT_TRUE(bar->button(ActionBar::Role::spit)->text().endsWith("Spit"));

    clickItem("a.png");
    EXPECT_TRUE(view->picked().isEmpty());
    EXPECT_TRUE(bar->hintShown());

    // A double click opens the item where it lies now and leaves the selection alone.
    const QPoint at = view->grid()->cellRect(file("b.pdf").id()).center();
    // Qt reports a double click as press, release, double click, release. The first click picks
    // b.pdf, so the double click has to take that pick back for the selection to end up empty.
    QWidget* viewport = view->grid()->viewport();
    click(viewport, at);
    mouse(viewport, QEvent::MouseButtonDblClick, at);
    mouse(viewport, QEvent::MouseButtonRelease, at);
    EXPECT_TRUE(view->picked().isEmpty());
    ASSERT_EQ(opener->opened.size(), 1);
    // The page opens the copy in the belly, not the original place. The check after this one shows
    // that the two differ, so this comparison could not pass with the wrong one.
    EXPECT_EQ(opener->opened[0], QUrl::fromLocalFile(file("b.pdf").location()));
    EXPECT_NE(file("b.pdf").location(), file("b.pdf").path);

    // Hovering tells where the item came from.
    const QPoint c = view->grid()->cellRect(file("c.txt").id()).center();
    // Sending the help event directly skips the hover delay. The result is read from QToolTip,
    // which holds one text for the whole application.
    QHelpEvent help(QEvent::ToolTip, c, viewport->mapToGlobal(c));
    QApplication::sendEvent(viewport, &help);
    EXPECT_EQ(QToolTip::text(), "Original place: " + file("c.txt").path);

    // A click on the gap between cells selects nothing.
    click(viewport, QPoint(2, 2));
    EXPECT_TRUE(view->picked().isEmpty());
}

// Covers the variant where a host callback does the spitting: what it is handed, in what order,
// and when onSpit follows.
TEST_F(BellyViewTest, SpittingTheSelectionFollowsTheContract)
{
    eat({"Desktop/a.png", "Desktop/b.pdf", "Desktop/c.txt", "Desktop/d.md"});
    QList<EatenFile> handed;
    // Starts at -1 so that "never called" differs from "called before onSpit". The callback notes
    // the counter as it runs: 0 there and 1 afterwards means that the files were handed over first
    // and onSpit came once.
    int spitsWhenHanded = -1;
    makeView([&](const QList<EatenFile>& files) {
        handed = files;
        spitsWhenHanded = spits;
    });
    // Picked as d, a, c on purpose. The host must get a, c, d, so the order of clicking is not
    // what counts.
    for (const char* n : {"d.md", "a.png", "c.txt"})
        clickItem(n);
    PillLabel* spit = view->actionBar()->button(ActionBar::Role::spit);
    ASSERT_NE(spit, nullptr);
    EXPECT_TRUE(spit->text().endsWith("Spit 3 files")) << spit->text().toStdString();
    EXPECT_EQ(spit->toolTip(), "The selected files go back to where they were");
    spit->click();
    // Handed over in belly order, then onSpit at once; the host does the moving.
    ASSERT_EQ(handed.size(), 3);
    EXPECT_EQ(handed[0].name(), "a.png");
    EXPECT_EQ(handed[1].name(), "c.txt");
    EXPECT_EQ(handed[2].name(), "d.md");
    EXPECT_EQ(spitsWhenHanded, 0);
    EXPECT_EQ(spits, 1);
    // The selection is emptied as soon as the files are handed over, without waiting for the host.
    EXPECT_TRUE(view->picked().isEmpty());
    // This callback moves nothing and all four files are still in the store, which shows that the
    // page did not spit them itself as well.
    EXPECT_EQ(store->files().size(), 4);
}

// The same action without a host callback: now the store moves the files, and the page has to drop
// from its selection whatever is no longer there.
TEST_F(BellyViewTest, WithoutTheHostTheStoreSpitsAndTheSelectionIsPruned)
{
    eat({"Desktop/a.png", "Desktop/b.pdf", "Desktop/c.txt"});
    makeView();
    clickItem("a.png");
    clickItem("b.pdf");
    // A copy, because the item is about to leave the list that file() refers to, and its original
    // path is checked after that.
    const EatenFile a = file("a.png");

    // Spat from elsewhere: it leaves the selection as soon as the store says so.
    store->spit({a});
    settle();
    EXPECT_EQ(view->picked(), ids({"b.pdf"}));
    // `path` is the original place, so this checks that the file is really back on the desktop.
    EXPECT_TRUE(QFileInfo::exists(a.path));

    // The menu's spit takes its own item out of the selection and calls onSpit.
    std::unique_ptr<QMenu> menu(view->contextMenu(file("b.pdf")));
    const EatenFile b = file("b.pdf");
    action(*menu, "Spit")->trigger();
    // One, not two: the spit of a.png above went straight to the store and did not pass through
    // the page. The count and the emptied selection are checked before settle(), so neither waits
    // for the store's work.
    EXPECT_EQ(spits, 1);
    EXPECT_TRUE(view->picked().isEmpty());
    EXPECT_TRUE(view->actionBar()->hintShown());
    settle();
    EXPECT_TRUE(QFileInfo::exists(b.path));
    EXPECT_EQ(store->files().size(), 1);

    // Spit all goes to the store even with no selection.
    view->actionBar()->button(ActionBar::Role::spitAll)->click();
    // Only c.txt is left and nothing is picked, yet the button is offered and works. With the
    // belly empty afterwards the bar disappears.
    EXPECT_EQ(spits, 2);
    settle();
    EXPECT_TRUE(store->files().isEmpty());
    EXPECT_FALSE(view->actionBar()->isVisible());
}

// Eating only adds: picks stay through a drop; what goes while the page is
// closed leaves the selection, and the page shows the news once open.
TEST_F(BellyViewTest, PicksStayWhileEatingAndAClosedPageCatchesUp)
{
    eat({"Desktop/a.png", "Desktop/b.pdf"});
    makeView();
    clickItem("a.png");
    eat({"Desktop/c.txt", "Desktop/d.txt"});
    EXPECT_EQ(view->picked(), ids({"a.png"}));
    // The new items have cells as well as a.png keeping its pick, so the grid was really redrawn
    // and the selection came through that redraw.
    EXPECT_FALSE(view->grid()->cellRect(file("d.txt").id()).isNull());

    view->hide();
    // Copied because its id is still needed at the end, to show that its cell is gone.
    const EatenFile a = file("a.png");
    store->spit({a});
    eat({"Desktop/e.txt"});
    // Checked while the page is hidden: the selection is pruned on the store's news and not put
    // off until the next redraw.
    EXPECT_TRUE(view->picked().isEmpty());
    view->show();
    // Showing the page starts the catching up; the cells are compared only after the pending
    // redraw is done.
    settle();
    EXPECT_FALSE(view->grid()->cellRect(file("e.txt").id()).isNull());
    EXPECT_TRUE(view->grid()->cellRect(a.id()).isNull());
}

// Screenshots of one day differ only at the end: each cell keeps its own.
TEST_F(BellyViewTest, LongNamesAreCutInTheMiddle)
{
    // The first two names differ only in the time of day, and the third also carries a longer
    // tail. Cutting at the end would make the first two look alike.
    const QStringList names{"Screenshot from 2026-12-17 07-04-25.png", "Screenshot from 2026-12-17 09-41-07.png",
                            "Screenshot from 2026-12-17 12-33-58 with a long tail.png"};
    eat({"Desktop/" + names[0], "Desktop/" + names[1], "Desktop/" + names[2]});
    makeView();
    QSet<QString> shown;
    for (const QString& name : names) {
        // The two lines exactly as the cell draws them: the first keeps the beginning of the name,
        // the second keeps its end.
        const QStringList lines = view->grid()->nameLines(file(name).id());
        ASSERT_EQ(lines.size(), 2) << name.toStdString();
        EXPECT_TRUE(lines[0].startsWith("Screenshot")) << lines[0].toStdString();
        EXPECT_TRUE(lines[1].endsWith(".png")) << lines[1].toStdString();
        // U+2026 is the one-character ellipsis. Together with the ".png" ending it shows that the
        // cut is inside the name and not at its end.
        EXPECT_TRUE(lines[1].contains(QChar(0x2026))) << lines[1].toStdString();
        shown.insert(lines.join('\n'));
    }
    // A set drops duplicates, so three entries for three names means that each cell reads
    // differently.
    EXPECT_EQ(shown.size(), names.size());
}

// Select all works on the filtered items and leaves picks hidden by the filter alone, both when
// adding and when removing.
TEST_F(BellyViewTest, SelectAllTakesOnlyWhatIsShown)
{
    eat({"Desktop/Rapor-2024.pdf", "Desktop/YILLIK RAPOR.docx", "Desktop/foto.png", "Desktop/notes.md"});
    makeView();
    clickItem("foto.png");
    // The query is lower case and matches both "Rapor-2024.pdf" and "YILLIK RAPOR.docx", so case
    // does not matter. foto.png is picked but hidden from here on.
    view->setQuery("rapor");
    EXPECT_EQ(view->shown().size(), 2);
    PillLabel* all = view->selectAllButton();
    EXPECT_EQ(all->text(), "Select all");
    all->click();
    // One hidden pick plus the two shown items makes three. As all shown items are now picked, the
    // button turns into Deselect.
    EXPECT_EQ(view->picked(), ids({"foto.png", "Rapor-2024.pdf", "YILLIK RAPOR.docx"}));
    EXPECT_EQ(all->text(), "Deselect");
    all->click();
    // Deselect takes away only the two shown items, and the hidden pick remains.
    EXPECT_EQ(view->picked(), ids({"foto.png"}));

    // Nothing matches: the message, and no select-all.
    view->setQuery("zzz");
    EXPECT_EQ(view->emptyMessage(), (QStringList{"Nothing like that here", "Change the search or the type."}));
    EXPECT_FALSE(all->isVisible());
    EXPECT_EQ(view->picked(), ids({"foto.png"})); // hidden, still chosen
}

// The kind filter can only be changed through the chips. If they vanish while a kind is set, the
// filter must stop working, or files would be hidden with no way to bring them back.
TEST_F(BellyViewTest, AKindFilterWithoutChipsHidesNothing)
{
    eat({"Desktop/a.png", "Desktop/b.pdf", "Desktop/c.txt"});
    makeView();
    view->setKind(Inventory::Kind::image);
    EXPECT_EQ(view->shown().size(), 1);
    // The pictures leave: the chips go, and with them the filter.
    store->spit({file("a.png")});
    settle();
    EXPECT_FALSE(view->kindChips().first()->isVisible());
    // The chosen kind is still stored but no longer applied: kind() says image, while both
    // remaining files, neither of them a picture, are shown.
    EXPECT_EQ(view->kind(), Inventory::Kind::image);
    EXPECT_EQ(view->shown().size(), 2);
    EXPECT_TRUE(view->emptyMessage().isEmpty());
}

TEST_F(BellyViewTest, CopyTakesThePlaceOfChatWithoutTheCallback)
{
    eat({"Desktop/a.png", "Desktop/b.pdf", "Desktop/c.txt"});
    makeView();
    // Shared with the view, so the test can read afterwards what was copied, and the real system
    // clipboard stays untouched.
    auto clipboard = std::make_shared<FakeClipboard>();
    view->useClipboard(clipboard);
    clickItem("c.txt");
    clickItem("a.png");
    ActionBar* bar = view->actionBar();
    EXPECT_EQ(bar->button(ActionBar::Role::chat), nullptr);
    ASSERT_NE(bar->button(ActionBar::Role::copy), nullptr);
    bar->button(ActionBar::Role::copy)->click();
    // Picked as c, a but copied as a, c: belly order again. The clipboard gets the places inside
    // the belly, where the files can be found now.
    EXPECT_EQ(clipboard->files, (QStringList{file("a.png").location(), file("c.txt").location()}));

    std::unique_ptr<QMenu> menu(view->contextMenu(file("a.png")));
    EXPECT_EQ(texts(*menu), (QStringList{"Open", "Preview", "Spit", "Copy", "Show in file manager"}));
    action(*menu, "Show in file manager")->trigger();
    EXPECT_EQ(opener->revealed, QStringList{file("a.png").location()});
    action(*menu, "Open")->trigger();
    EXPECT_EQ(opener->opened, QList<QUrl>{QUrl::fromLocalFile(file("a.png").location())});
}

TEST_F(BellyViewTest, ChatVariantsOfTheRowAndTheMenu)
{
    eat({"Desktop/a.png", "Desktop/b.pdf", "Desktop/c.txt"});
    // One entry for each call of the callback, so the test can tell one call with two files from
    // two calls with one file each.
    QList<QList<EatenFile>> sent;
    makeView({}, [&](const QList<EatenFile>& files) { sent << files; });
    EXPECT_EQ(view->actionBar()->hintText()->text(), "Click a file to spit it, open it or add it to chat.");
    clickItem("b.pdf");
    clickItem("a.png");
    ActionBar* bar = view->actionBar();
    EXPECT_EQ(bar->button(ActionBar::Role::copy), nullptr);
    ASSERT_NE(bar->button(ActionBar::Role::chat), nullptr);

    struct Case {
        const char* item;
        const char* chatText;
        int sentCount;
    };
    // Selected with others: all of them; unselected: that one alone.
    for (const Case& c : {Case{"a.png", "Add selected to chat", 2}, Case{"c.txt", "Add to chat", 1}}) {
        // The first case sent the selection and emptied it, so the clicks here pick the same two
        // files again. Clicks toggle, so without the emptying they would unpick them.
        if (c.sentCount == 1) { // a.png and b.pdf chosen again, c.txt not
            clickItem("a.png");
            clickItem("b.pdf");
        }
        std::unique_ptr<QMenu> menu(view->contextMenu(file(c.item)));
        EXPECT_EQ(texts(*menu), (QStringList{"Open", "Preview", "Spit", c.chatText, "Copy", "Show in file manager"}))
            << c.item;
        sent.clear();
        action(*menu, c.chatText)->trigger();
        ASSERT_EQ(sent.size(), 1);
        EXPECT_EQ(sent[0].size(), c.sentCount) << c.item;
        // Holds in the second case too: sending the unselected c.txt alone still empties the
        // selection of a.png and b.pdf.
        EXPECT_TRUE(view->picked().isEmpty());
    }
    // The only selected item sends itself alone.
    clickItem("b.pdf");
    // This menu is only looked at and nothing in it is triggered, so b.pdf stays picked. Together
    // with c.txt, clicked next, that gives the two files sent below.
    std::unique_ptr<QMenu> menu(view->contextMenu(file("b.pdf")));
    EXPECT_NE(action(*menu, "Add to chat"), nullptr);

    // The row's button sends the selection and empties it.
    clickItem("c.txt");
    sent.clear();
    view->actionBar()->button(ActionBar::Role::chat)->click();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].size(), 2);
    EXPECT_TRUE(view->picked().isEmpty());
}

// The bar on its own, with no store or page behind it. It does not use the fixture, so it sets the
// language itself.
TEST(ActionBarForm, NarrowRowShowsSymbolsWithCombinedTooltips)
{
    raw(Defaults::standard()).set(QStringLiteral("dil"), QStringLiteral("en"));
    ActionBar bar;
    bar.setSelection(3, false);
    bar.resize(900, 40);
    bar.show();
    // Read straight after show(), and further down straight after each resize, without turning the
    // event loop: the bar settles its form while it handles the size change.
    EXPECT_TRUE(bar.labels());
    EXPECT_EQ(bar.button(ActionBar::Role::open)->toolTip(), "Open the file in its app");
    EXPECT_TRUE(bar.button(ActionBar::Role::open)->text().endsWith("Open"));

    bar.resize(260, 40);
    EXPECT_FALSE(bar.labels());
    PillLabel* open = bar.button(ActionBar::Role::open);
    EXPECT_FALSE(open->text().contains("Open"));
    // With its word gone the button would be unexplained, so the tooltip takes the word in front:
    // "Open" and "Open the file in its app" joined by a middle dot.
    EXPECT_EQ(open->toolTip(), "Open · Open the file in its app");
    EXPECT_EQ(bar.button(ActionBar::Role::copy)->toolTip(), "Copy · Copy to clipboard");
    EXPECT_EQ(bar.button(ActionBar::Role::look)->toolTip(), "Preview · Peek inside without opening");
    PillLabel* spit = bar.button(ActionBar::Role::spit);
    // Spit keeps its words even in the narrow row, so its tooltip stays the same as in the wide
    // one.
    EXPECT_TRUE(spit->text().endsWith("Spit 3 files"));
    EXPECT_EQ(spit->toolTip(), "The selected files go back to where they were");
    EXPECT_EQ(bar.button(ActionBar::Role::clear)->toolTip(), "Clear selection");

    // The choice is made again when the width changes.
    bar.resize(900, 40);
    EXPECT_TRUE(bar.labels());
}

TEST_F(BellyViewTest, HistoryShowsTheFortyNewest)
{
    // Eighty separate drops, because the files of one drop would share a single history entry. The
    // store keeps all 80; the limit of 40 belongs to the list on the page.
    for (int i = 0; i < 80; ++i)
        eat({QString("Desktop/f%1.txt").arg(i)});
    ASSERT_EQ(store->history().size(), 80);
    makeView();
    view->pageSwitch()->click();
    EXPECT_TRUE(view->showHistory());
    // The switch names the page it leads to, not the one that is open.
    EXPECT_EQ(view->pageSwitch()->text(), "Files");
    HistoryList* list = view->historyList();
    ASSERT_EQ(list->rowCount(), 40);
    // The store's history begins with the newest entry, and the list keeps that order.
    EXPECT_EQ(list->row(0).bite, store->history().first());
    EXPECT_EQ(list->row(0).title, "1 file eaten");
    EXPECT_TRUE(view->actionBar()->isVisible());
}

// The history page shows no files, so the bar offers nothing for the
// selection there; the selection is back with the file page.
TEST_F(BellyViewTest, TheSelectionWaitsOnTheHistoryPage)
{
    eat({"Desktop/a.png", "Desktop/b.pdf"});
    makeView();
    clickItem("a.png");
    clickItem("b.pdf");
    ActionBar* bar = view->actionBar();
    ASSERT_FALSE(bar->hintShown());
    view->setShowHistory(true);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_TRUE(bar->hintShown());
    // A button that is not offered is null, not merely hidden. The bar itself stays visible,
    // because there are still files in the belly.
    EXPECT_EQ(bar->button(ActionBar::Role::spit), nullptr);
    view->setShowHistory(false);
    ASSERT_NE(bar->button(ActionBar::Role::spit), nullptr);
    EXPECT_TRUE(bar->button(ActionBar::Role::spit)->text().endsWith("Spit 2 files"));
    EXPECT_EQ(view->picked().size(), 2);
}

// Three files are eaten and one is spat again. Undoing the eating must then bring back only the
// other two, and each step adds a history row of its own.
TEST_F(BellyViewTest, UndoOfAnEatingSpitsWhatIsLeft)
{
    eat({"Desktop/a.png", "Desktop/b.pdf", "Desktop/c.txt"});
    makeView();
    clickItem("b.pdf");
    store->spit({file("a.png")});
    settle();
    view->setShowHistory(true);
    spin();
    HistoryList* list = view->historyList();
    // Newest first: row 0 is the spitting of a.png, row 1 the eating of all three files.
    ASSERT_EQ(list->rowCount(), 2);
    EXPECT_FALSE(list->row(0).down); // the spitting: up arrow, no undo
    EXPECT_EQ(list->row(0).undo, nullptr);
    ASSERT_NE(list->row(1).undo, nullptr);
    // Three eaten minus the one already spat leaves two, and the tooltip counts those.
    EXPECT_EQ(list->row(1).undo->toolTip(), "Puts these 2 files back where they were");

    // Both are copied now, since the undo takes them out of the store before their original paths
    // are checked.
    const EatenFile b = file("b.pdf"), c = file("c.txt");
    list->row(1).undo->click();
    EXPECT_EQ(spits, 1);
    settle();
    EXPECT_TRUE(QFileInfo::exists(b.path));
    EXPECT_TRUE(QFileInfo::exists(c.path));
    EXPECT_TRUE(view->picked().isEmpty());
    // The undo is recorded as a spitting of its own and goes on top, which moves the eating from
    // row 1 to row 2. Nothing of that eating is left in the belly, so its undo button is gone.
    ASSERT_EQ(list->rowCount(), 3);
    EXPECT_EQ(list->row(0).title, "2 files spat out");
    EXPECT_EQ(list->row(2).undo, nullptr);
    // Empty belly, history left: no action bar.
    EXPECT_FALSE(view->actionBar()->isVisible());
}

// Starts with no files and adds them one by one, to see the messages, the badge and the chips
// appear as they become useful.
TEST_F(BellyViewTest, EmptyBellyAndEmptyHistory)
{
    makeView();
    EXPECT_EQ(view->emptyMessage(),
              (QStringList{"The belly is empty", "Drag a file onto the monster and it keeps it here."}));
    EXPECT_TRUE(view->badgeText().isEmpty());
    EXPECT_FALSE(view->actionBar()->isVisible());
    EXPECT_FALSE(view->grid()->isVisible());
    view->setShowHistory(true);
    EXPECT_TRUE(view->historyList()->emptyShown());

    // The badge and the kind chips follow the content.
    view->setShowHistory(false);
    eat({"Desktop/a.png"});
    EXPECT_TRUE(view->badgeText().startsWith("1 file · "));
    // With a single kind there is nothing to choose between. The chips may be missing or just
    // hidden; either is accepted.
    EXPECT_TRUE(view->kindChips().isEmpty() || !view->kindChips().first()->isVisible());
    eat({"Desktop/b.pdf"});
    QStringList chips;
    for (PillLabel* chip : view->kindChips())
        chips << chip->text();
    EXPECT_EQ(chips, (QStringList{"All", "Images", "Docs"}));
    // Lavender marks the active chip, and the others have the surface colour. After the click on
    // Images the two colours change places.
    EXPECT_EQ(view->kindChips()[0]->style().fill, Palette::lavender());
    view->kindChips()[1]->click();
    EXPECT_EQ(view->kind(), Inventory::Kind::image);
    EXPECT_EQ(view->shown().size(), 1);
    spin();
    EXPECT_EQ(view->kindChips()[1]->style().fill, Palette::lavender());
    EXPECT_EQ(view->kindChips()[0]->style().fill, Palette::surface());
    // The badge counts the whole belly: it says 2 files although the filter shows only one.
    EXPECT_TRUE(view->badgeText().startsWith("2 files · "));
    EXPECT_TRUE(view->emptyMessage().isEmpty());
}

TEST_F(BellyViewTest, EmbeddedIsACardWithItsCaption)
{
    makeView();
    // 456 for the page and 12 on each side for the card around it, 480 in all.
    EXPECT_EQ(view->width(), 456 + 2 * 12);
    EXPECT_TRUE(view->header()->eyebrowLabel()->isVisible());
    EXPECT_EQ(view->header()->eyebrowLabel()->text(), "INVENTORY");
    // The same store under a view with the fifth argument false: no card margin, a width of its
    // own and the caption hidden. It lives on the stack, so it is gone before TearDown resets the
    // store.
    BellyView plain(*store, Defaults::standard(), {}, {}, false, {}, opener);
    plain.show();
    EXPECT_EQ(plain.width(), 460);
    EXPECT_FALSE(plain.header()->eyebrowLabel()->isVisible());
}

TEST_F(BellyViewTest, LanguageChangeRedrawsTheTexts)
{
    eat({"Desktop/a.png"});
    makeView();
    // The setting is changed under a page that is already open. The page is not built again, so
    // the new texts have to come from its reaction to the change once the loop has run.
    raw(Defaults::standard()).set(QStringLiteral("dil"), QStringLiteral("tr"));
    spin();
    EXPECT_EQ(view->header()->titleLabel()->text(), "Karnındakiler");
    EXPECT_EQ(view->searchField()->placeholderText(), "Dosya adı ara");
    EXPECT_EQ(view->pageSwitch()->text(), "Geçmiş");
    EXPECT_TRUE(view->badgeText().startsWith("1 dosya · "));
    clickItem("a.png");
    // The selection was made after the change, so the bar's new buttons must use the new language
    // too.
    EXPECT_TRUE(view->actionBar()->button(ActionBar::Role::spit)->text().endsWith("Tükür"));
}

TEST_F(BellyViewTest, BobbingRunsOnlyWhileShownAndNotWithReducedMotion)
{
    eat({"Desktop/a.png", "Desktop/b.pdf"});
    makeView(); // reduced motion
    FileGrid* grid = view->grid();
    // The two answers differ: floating() stays true with reduced motion, while animating() tells
    // whether the movement is running now.
    EXPECT_TRUE(grid->floating());
    EXPECT_FALSE(grid->animating());
    EXPECT_EQ(grid->bobOffset(file("a.png").id()), 0);
    view->setReduceMotion(false);
    EXPECT_TRUE(grid->animating());
    // Lets the animation run for a while, so that the offsets are compared in mid-movement and not
    // at the start.
    spin(1200);
    for (const EatenFile& f : store->files())
        EXPECT_LE(std::abs(grid->bobOffset(f.id())), FileGrid::kBob + 1e-9);
    view->hide();
    EXPECT_FALSE(grid->animating());
    view->show();
    EXPECT_TRUE(grid->animating());
    view->setShowHistory(true);
    EXPECT_FALSE(grid->animating());
}

TEST_F(BellyViewTest, PicturesAreAskedForOnlyForCellsOnScreen)
{
    QStringList names;
    for (int i = 0; i < 60; ++i)
        names << QString("Desktop/p%1.png").arg(i, 2, 10, QChar('0'));
    eat(names);
    makeView();
    FileGrid* grid = view->grid();
    const QStringList visible = grid->visibleIds();
    ASSERT_FALSE(visible.isEmpty());
    // Fewer than half of the 60 cells may be on screen. Otherwise the last one would not be far
    // enough below for the checks at the end to mean anything.
    ASSERT_LT(visible.size(), 30);
    // Every cell on screen gets its picture; a cell far below is never asked for.
    EXPECT_TRUE(until([&] {
        for (const QString& id : visible) {
            if (!grid->hasPicture(id))
                return false;
        }
        return true;
    }));
    // One drop shares one moment: the last eaten sits at the bottom.
    const QString last = store->files().last().id();
    EXPECT_FALSE(visible.contains(last));
    // Neither waiting nor already made: the two checks together rule out that a picture was asked
    // for.
    EXPECT_FALSE(grid->thumbnails()->pending(last));
    EXPECT_TRUE(grid->thumbnails()->cached(last).isNull());
}

TEST_F(BellyViewTest, QuickLookShowsTheFirstSelectedAndClosingClearsIt)
{
    eat({"Desktop/a.png", "Desktop/b.txt"});
    makeView();
    clickItem("b.txt");
    // b.txt was picked first, but the preview shows a.png: the first selected item is the first in
    // belly order.
    clickItem("a.png");
    view->actionBar()->button(ActionBar::Role::look)->click();
    ASSERT_TRUE(view->preview().has_value());
    EXPECT_EQ(*view->preview(), file("a.png").location());
    PreviewWindow* window = view->previewWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    // The window opens before its content is read, so type and size are checked only once loading
    // is over.
    ASSERT_TRUE(until([&] { return !window->loading(); }));
    EXPECT_EQ(window->content().type, PreviewWindow::Content::Type::image);
    // A small picture gets a small window that still shows all of it.
    EXPECT_LT(window->width(), 320);
    EXPECT_LT(window->height(), 240);
    const QLabel* shown = nullptr;
    // The window may hold other labels, so the one with the picture is found by its pixmap.
    for (const QLabel* label : window->findChildren<QLabel*>())
        if (!label->pixmap().isNull())
            shown = label;
    ASSERT_NE(shown, nullptr);
    // The visible region is what remains after clipping by the parent widgets. At the full 64 by
    // 48 no part of the picture is cut off, however small the window.
    EXPECT_EQ(shown->visibleRegion().boundingRect().size(), QSize(64, 48));
    window->close();
    EXPECT_FALSE(view->preview().has_value());
}

// Calls the loading function directly, without a window, to see how it sorts files by what it can
// read and where it stops reading.
TEST_F(BellyViewTest, PreviewReadsPicturesPdfPagesAndBoundedText)
{
    const QString picture = home.write("Desktop/p.png", png(Qt::blue));
    const QString text = home.write("Desktop/long.txt", QByteArray(200 * 1024, 'x'));
    const QString shortText = home.write("Desktop/short.md", "# hello\n");
    const QString zip = home.write("Desktop/a.zip", QByteArray("PK\x03\x04", 4) + QByteArray(100, '\0'));
    const QString pdf = home.desktop() + "/doc.pdf";
    {
        // The block ends the painter first and then the writer, so the PDF is complete on disk
        // before it is loaded.
        QPdfWriter writer(pdf);
        QPainter p(&writer);
        p.drawText(100, 100, "page one");
        writer.newPage();
        p.drawText(100, 100, "page two");
    }
    using Type = PreviewWindow::Content::Type;
    const QSize box(300, 300);
    const PreviewWindow::Content a = PreviewWindow::load(picture, box);
    EXPECT_EQ(a.type, Type::image);
    ASSERT_EQ(a.pages.size(), 1);
    const PreviewWindow::Content b = PreviewWindow::load(text, box);
    EXPECT_EQ(b.type, Type::text);
    // The text is 204800 bytes of 'x', one byte for each character, so the character count equals
    // the byte limit exactly.
    EXPECT_EQ(b.text.size(), PreviewWindow::kTextBytes);
    EXPECT_TRUE(b.cut);
    const PreviewWindow::Content c = PreviewWindow::load(shortText, box);
    EXPECT_EQ(c.type, Type::text);
    EXPECT_FALSE(c.cut);
    const PreviewWindow::Content d = PreviewWindow::load(pdf, box);
    EXPECT_EQ(d.type, Type::pdf);
    EXPECT_EQ(d.pages.size(), 2);
    EXPECT_EQ(PreviewWindow::load(zip, box).type, Type::other);
    EXPECT_EQ(PreviewWindow::load(home.desktop(), box).type, Type::other);
    // The ending alone does not make a picture: a missing .png is sorted like a folder or an
    // archive, without an error.
    EXPECT_EQ(PreviewWindow::load(home.desktop() + "/missing.png", box).type, Type::other);
}

TEST_F(BellyViewTest, MotionFollowsTheDesktopAnimationSwitch)
{
    eat({"Desktop/a.png"});
    FakeMotionPreference still;
    still.stillPictures = true;
    // Built here and not by makeView(), which sets reduced motion by hand. A choice made by hand
    // outranks the desktop's answer, so there would be nothing left to follow.
    view = std::make_unique<BellyView>(*store, Defaults::standard(), [] {}, nullptr, true, nullptr, opener);
    view->followMotion(still);
    view->show();
    EXPECT_TRUE(view->reduceMotion());
    EXPECT_FALSE(view->grid()->animating());
    EXPECT_EQ(view->grid()->bobOffset(file("a.png").id()), 0);

    // A choice made by hand is not undone by the desktop's answer.
    view->setReduceMotion(false);
    view->followMotion(still);
    EXPECT_FALSE(view->reduceMotion());
}

} // namespace

NOMLET_OFFSCREEN_WIDGET_TEST_MAIN
