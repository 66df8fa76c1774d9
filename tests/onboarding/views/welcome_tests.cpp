// The first-run welcome window: its reach checks, the language, and the
// finish that stores the choices and hands over to the guided tour.
#include "desk/DeskKeys.h"
#include "support/WidgetTestMain.h"

#include "ai/AIServer.h"

#include "belly/Store.h"
#include "convert/views/ClickRipple.h"
#include "frame/Sounds.h"
#include "frame/Timers.h"
#include "frame/views/FrameParts.h"
#include "mascot/views/Bubble.h"
#include "mascot/views/MonsterView.h"
#include "onboarding/views/GuidedTour.h"
#include "onboarding/views/OnboardingModule.h"
#include "onboarding/views/OnboardingView.h"
#include "platform/Defaults.h"
#include "platform/views/Overlay.h"
#include "ui/AppIcon.h"

#include "support/FakeDesktop.h"
#include "support/FakeOpener.h"
#include "support/FakePrompter.h"
#include "support/TestHome.h"
#include "support/SettingsTestDoor.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPushButton>

using widgettest::until;

namespace {

// Saves a picture of the widget for a person to look at; the test itself checks only that the file
// could be written. The folder is made first, since saving an image does not create it.
void saveShot(QWidget& view, const QString& name)
{
    const QString output = QStringLiteral(NOMLET_BINARY_DIR "/artifacts/%1.png").arg(name);
    QDir().mkpath(QFileInfo(output).path());
    EXPECT_TRUE(view.grab().toImage().save(output, "PNG")) << output.toStdString();
}

// Every case runs with the AI switch off and on, whatever the build's.
class Welcome : public ::testing::TestWithParam<bool> {
protected:
    // Builds everything anew for each case. The language is stored before any view exists, because
    // the expected texts are English, and GetParam() takes the place of the build's AI switch, so
    // one build covers both.
    void SetUp() override
    {
        savedService = AIServer::url();
        raw(Defaults::standard()).set("dil", "en");
        raw(Defaults::standard()).set("ses", false);
        store = std::make_shared<Store>(home.root() + "/notes", home.root() + "/cloud", home.desktop());
        sounds = std::make_unique<Sounds>(Defaults::standard());
        parts = std::make_unique<FrameParts>(
            FrameParts::Given{prompter, std::make_shared<FakeOpener>(), timers, fakes.desktop(), {}, {}, &Defaults::standard(),
                              GetParam()},
            *sounds, bubble);
        // Counts how often the menu is asked to be rebuilt.
        parts->setMenuBuilder([this] { ++menus; });
        // Stays empty until the observer is called, so a test can tell "told false" from "never
        // told".
        parts->observe(DeskKeys::screenshots, std::function<void(bool)>([this](bool on) { watcher = on; }));
        parts->startObserving();
        monster = new MonsterView(nullptr, QSize(204, 204));
        Overlay::prepare(monster);
        monster->setGeometry(400, 300, 204, 204);
        parts->setMonster(monster);
        module = std::make_unique<OnboardingModule>(*parts, store, ripple);
        module->declare();
    }
    // The module goes first, while the parts, the store and the monster it works with still exist.
    // The monster has no parent widget, so it is deleted by hand. The store settles before the
    // members, the home folder among them, are destroyed.
    void TearDown() override
    {
        module.reset();
        delete monster;
        store->settle();
        AIServer::setUrl(savedService);
    }
    OnboardingView& open()
    {
        module->openWelcome();
        EXPECT_NE(module->welcomeView(), nullptr);
        return *module->welcomeView();
    }
    // Returns null, without failing the test, when the window or the part is not there: tests use
    // that to check that something is absent and to poll while the card is rebuilt. Look a part up
    // again after each rebuild, because a pointer from before may belong to the old card.
    template <typename T = QWidget>
    T* child(const QString& name)
    {
        return module->welcomeView() ? module->welcomeView()->findChild<T*>(name) : nullptr;
    }

    TestHome home;
    FakeDesktop fakes;
    std::shared_ptr<FakePrompter> prompter = std::make_shared<FakePrompter>();
    std::shared_ptr<ManualTimers> timers = std::make_shared<ManualTimers>();
    std::shared_ptr<Store> store;
    Bubble bubble;
    std::unique_ptr<Sounds> sounds;
    std::unique_ptr<FrameParts> parts;
    ClickRipple ripple;
    MonsterView* monster = nullptr;
    std::unique_ptr<OnboardingModule> module;
    int menus = 0;
    std::optional<bool> watcher;
    QString savedService;
};

TEST_P(Welcome, ReachButtonsShowTheirThreeStates)
{
    // No value means not checked yet, which is a different text from a check that failed.
    const struct {
        std::optional<bool> state;
        QString text;
    } cases[] = {{std::nullopt, "Allow: Desktop"}, {true, "Desktop ✓"}, {false, "Desktop: not allowed"}};
    for (const auto& c : cases)
        EXPECT_EQ(OnboardingView::permissionText("Desktop", c.state), c.text);

    open();
    auto* desktop = child<QPushButton>("desktop");
    ASSERT_NE(desktop, nullptr);
    EXPECT_TRUE(desktop->text().contains("Allow: Desktop"));
    EXPECT_EQ(child<QLabel>("desktopHelp"), nullptr);

    // A Desktop folder that cannot be listed is not reachable, and the
    // window says what to do; once it is there again, the check passes and
    // the button is done with.
    ASSERT_TRUE(QDir(home.desktop()).removeRecursively());
    // The last use of this pointer: the check makes the card anew, so the button is looked up by
    // name from here on.
    desktop->click();
    // Waits for an answer of either kind first; the next line then says which one it must be.
    ASSERT_TRUE(until([&] { return module->welcomeView()->desktopOK().has_value(); }));
    EXPECT_EQ(module->welcomeView()->desktopOK(), false);
    // The card is built anew; the old one goes with the next turn of the loop.
    ASSERT_TRUE(until([&] {
        // The button may be missing for a moment during the rebuild, so it is tested for null
        // before its text is read.
        return child<QPushButton>("desktop") && child<QPushButton>("desktop")->text().contains("Desktop: not allowed");
    }));
    // After a refusal the button must still work, since the same click is the way to try again.
    EXPECT_TRUE(child<QPushButton>("desktop")->isEnabled());
    EXPECT_NE(child<QLabel>("desktopHelp"), nullptr);

    QDir().mkpath(home.desktop());
    child<QPushButton>("desktop")->click();
    // Both conditions are needed: the result can be in while the old card, with its help text, is
    // still there. An empty optional does not equal true, so a pending check keeps waiting.
    ASSERT_TRUE(until([&] { return module->welcomeView()->desktopOK() == true && child<QLabel>("desktopHelp") == nullptr; }));
    // One tick: the title's own.
    EXPECT_EQ(child<QPushButton>("desktop")->text(), "Desktop ✓");
    // Looked at: build/artifacts/welcome-desktop-granted.png.
    saveShot(*module->welcomeView(), "welcome-desktop-granted");
    EXPECT_FALSE(child<QPushButton>("desktop")->isEnabled());

    // The icon spots: a bare window manager draws no desktop, so none are
    // kept, and the window says what that means.
    fakes.windows->desktopShown = false;
    child<QPushButton>("icons")->click();
    ASSERT_TRUE(until([&] { return module->welcomeView()->iconsOK().has_value(); }));
    EXPECT_EQ(module->welcomeView()->iconsOK(), false);
    ASSERT_TRUE(until([&] {
        return child<QLabel>("iconsHelp") && child<QPushButton>("icons")
               && child<QPushButton>("icons")->text().contains("File manager (icon spots): not allowed");
    }));
}

TEST_P(Welcome, TheAISwitchDecidesTheStepsAndLanguageRedrawsAtOnce)
{
    const bool ai = GetParam();
    // No built-in service: the AI's step offers its settings.
    AIServer::setUrl(QString());
    open();
    // Gathers the numbered labels in the order findChildren gives them, so the comparison checks
    // their count and their order together.
    QStringList badges;
    for (QLabel* label : module->welcomeView()->findChildren<QLabel*>())
        if (label->text() == "1" || label->text() == "2" || label->text() == "3")
            badges << label->text();
    if (ai) {
        EXPECT_NE(child("openAISettings"), nullptr);
        EXPECT_EQ(badges, QStringList({"1", "2", "3"}));
        EXPECT_TRUE(child<QLabel>("steps")->text().startsWith("Three quick settings"));
        EXPECT_TRUE(child<QLabel>("promiseText")->text().endsWith("the AI's commands run in a sandbox that can only read your files."));
    } else {
        EXPECT_EQ(child("openAISettings"), nullptr);
        EXPECT_EQ(badges, QStringList({"1", "2"}));
        // It promises two settings, and nothing of an AI this build lacks.
        EXPECT_TRUE(child<QLabel>("steps")->text().startsWith("Two quick settings"));
        EXPECT_FALSE(child<QLabel>("promiseText")->text().contains("AI"));
        EXPECT_TRUE(child<QLabel>("promiseText")->text().endsWith("every move goes into my journal and can be undone."));
    }

    // The built-in service needs no setting: no third step, and the text
    // counts the two there are.
    if (ai) {
        // With an address set, the build with AI must show steps 1 and 2, where it showed 1 to 3
        // above.
        AIServer::setUrl("http://127.0.0.1:9");
        // Closing only hides the window and would bring the old view back, so the module is made
        // anew to have the steps decided again.
        module->welcomeWindow()->close();
        // Without this the assignment below would build the new module before destroying the old
        // one, and two would work on the same parts at once.
        module.reset();
        module = std::make_unique<OnboardingModule>(*parts, store, ripple);
        module->declare();
        open();
        EXPECT_EQ(child("openAISettings"), nullptr);
        QStringList shown;
        for (QLabel* label : module->welcomeView()->findChildren<QLabel*>())
            if (label->text() == "1" || label->text() == "2" || label->text() == "3")
                shown << label->text();
        EXPECT_EQ(shown, QStringList({"1", "2"}));
        EXPECT_TRUE(child<QLabel>("steps")->text().startsWith("Two quick settings"));
        for (QLabel* label : module->welcomeView()->findChildren<QLabel*>())
            EXPECT_NE(label->text(), "AI");
        // Looked at: build/artifacts/welcome-builtin-ai.png.
        saveShot(*module->welcomeView(), "welcome-builtin-ai");
    }

    auto* language = child<QComboBox>("dil");
    ASSERT_NE(language, nullptr);
    EXPECT_EQ(language->itemText(0), "Same as the computer");
    EXPECT_EQ(language->currentData().toString(), "en");
    // findData gives -1 for a missing language, which the next line catches before the index is
    // used.
    const int turkish = language->findData("tr");
    ASSERT_GE(turkish, 0);
    language->setCurrentIndex(turkish);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so
    // the test emits it itself.
    emit language->activated(turkish);
    EXPECT_EQ(Defaults::standard().string("dil"), QString("tr"));
    // The setting is stored at once, but the new title is waited for, with a fresh lookup on each
    // try because the old label may be gone.
    ASSERT_TRUE(until([&] { return child<QLabel>("title") && child<QLabel>("title")->text() == "Hoş geldin!"; }));
}

// The greeting shows the program's own icon, the monster's picture, not a
// character of the emoji font.
TEST_P(Welcome, TheGreetingShowsTheProgramsIcon)
{
    open();
    auto* icon = child<QLabel>("appIcon");
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(icon->text().isEmpty());
    EXPECT_EQ(icon->size(), QSize(64, 64));
    const QImage shown = icon->pixmap().toImage();
    ASSERT_FALSE(shown.isNull());
    // The pixmap may hold more pixels than the label is wide: at a scale of 2 it would have 128 x
    // 128, which still counts as 64 x 64 here.
    EXPECT_EQ(shown.deviceIndependentSize().toSize(), QSize(64, 64));
    const QImage file(AppIcon::file());
    ASSERT_FALSE(file.isNull());
    // Scaled to the real pixel count, so that the same coordinates meet the same part of both
    // pictures.
    const QImage expected = file.scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                .convertToFormat(QImage::Format_ARGB32);
    const QImage got = shown.convertToFormat(QImage::Format_ARGB32);
    // The monster's belly in the middle, the clear corner around it.
    const QPoint middle(got.width() / 2, got.height() * 3 / 5);
    // In a picture of 64 x 64 the point is (32, 38), as 64 * 3 / 5 is 38 in whole numbers.
    EXPECT_GT(qAlpha(got.pixel(middle)), 200);
    // The margin of 24 out of 255 allows for small differences between two ways of scaling.
    EXPECT_LT(qAbs(qBlue(got.pixel(middle)) - qBlue(expected.pixel(middle))), 24);
    EXPECT_EQ(qAlpha(got.pixel(1, 1)), 0);
}

TEST_P(Welcome, FinishingStoresTheChoicesInOrderAndStartsTheTourLater)
{
    open();
    // Closing by the window's button keeps the window and its state.
    child<QCheckBox>("autoScreenshots")->setChecked(false);
    module->welcomeWindow()->close();
    module->openWelcome();
    EXPECT_FALSE(child<QCheckBox>("autoScreenshots")->isChecked());
    // Closing the window is not finishing: nothing may be stored as done yet.
    EXPECT_FALSE(Defaults::standard().isStored("kurulumTamam"));

    // Records the two keys in the order their changes are signalled; other keys are passed over,
    // so further settings do not disturb the comparison.
    QStringList stored;
    QObject::connect(&Defaults::standard(), &Defaults::changed, [&](const QString& key) {
        if (key == "kurulumTamam" || key == "ekranGoruntusuYe")
            stored << key;
    });
    child<QAbstractButton>("start")->click();
    EXPECT_EQ(stored, QStringList({"kurulumTamam", "ekranGoruntusuYe"}));
    EXPECT_EQ(Defaults::standard().boolean("ekranGoruntusuYe"), false);
    // Fails also when the observer was never called, as an empty optional does not equal false.
    EXPECT_EQ(watcher, false);
    EXPECT_EQ(menus, 1);
    ASSERT_TRUE(until([&] { return module->welcomeWindow() == nullptr; }));

    // The tour starts 600 ms after the finish on the scripted timers: at 599 it must still be off,
    // and one more millisecond starts it at step 0. The real time spent waiting above does not
    // count.
    timers->advance(599);
    EXPECT_FALSE(module->tutorialActive());
    timers->advance(1);
    EXPECT_TRUE(module->tutorialActive());
    EXPECT_EQ(module->tour().run().step, 0);
}

// Runs each case twice and names the runs AIOff and AIOn instead of numbering them, so a failure
// tells which setting broke.
INSTANTIATE_TEST_SUITE_P(AISwitch, Welcome, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "AIOn" : "AIOff"; });

} // namespace

NOMLET_OFFSCREEN_WIDGET_TEST_MAIN
