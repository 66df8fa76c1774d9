/*
 * Builds the welcome card: a greeting, the promise about files, numbered steps for language,
 * permissions and, where needed, the AI, then a checkbox and the start button. The card is thrown
 * away and rebuilt whenever the language or a permission changes, so what must survive lives in
 * the view's members or in the settings, not in the widgets. Permission buttons run a probe given
 * by the owner, store its answer and rebuild. The start button and the Return keys both hand the
 * screenshot choice to the owner's finish callback.
 */
#include "onboarding/views/OnboardingView.h"

#include "ai/AIServer.h"
#include "base/Lang.h"
#include "frame/LaunchDefaults.h"
#include "platform/Defaults.h"
#include "ui/AppIcon.h"
#include "ui/Panel.h"
#include "ui/BellyPanel.h"
#include "ui/Draw.h"
#include "ui/MenuBox.h"
#include "ui/PanelCard.h"
#include "ui/Pill.h"
#include "ui/PillLabel.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>

#include <algorithm>

namespace {

// Style sheets take colours as text, with the alpha as a fraction from 0 to 1; opaque red becomes
// rgba(255,0,0,1).
QString css(const QColor& c)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF());
}

// The label is created without a parent. The caller must put it into a layout, which gives it an
// owner.
QLabel* text(const QString& words, int pixels, QFont::Weight weight, const QColor& colour)
{
    auto* label = new QLabel(words);
    label->setFont(Draw::font(pixels, weight));
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(css(colour)));
    Draw::keepAccents(label);
    return label;
}

QLabel* note(const QString& words)
{
    return text(words, 12, QFont::Normal, Palette::muted());
}

} // namespace

// The probes and callbacks may be empty, as each is tested before it is called. rebuild() reads
// the settings and the members, so it comes after all of them are set and after m_layout exists.
// The shortcuts belong to the view and not to the card, so they outlast every rebuild.
OnboardingView::OnboardingView(Defaults& settings, bool ai, Probe checkDesktop, Probe checkIcons,
                               std::function<void()> openAISettings, std::function<void(bool)> finish, QWidget* parent)
    : QWidget(parent)
    , m_settings(settings)
    , m_ai(ai)
    , m_checkDesktop(std::move(checkDesktop))
    , m_checkIcons(std::move(checkIcons))
    , m_openAISettings(std::move(openAISettings))
    , m_finish(std::move(finish))
{
    // With the width fixed, changes of content show up in the height alone.
    setFixedWidth(kWidth);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0); // the card keeps its own margin
    rebuild();
    // Return presses the start button.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter})
        connect(new QShortcut(QKeySequence(key), this), &QShortcut::activated, this, [this] { start(); });
}

// An empty state means not asked yet. For the title "Desktop" the English texts are "Allow:
// Desktop" when empty, "Desktop ✓" when true and "Desktop: not allowed" when false.
QString OnboardingView::permissionText(const QString& title, std::optional<bool> state)
{
    if (!state)
        return L("İzin ver: ", "Allow: ") + title;
    if (*state)
        return title + QStringLiteral(" ✓");
    return title + L(": izin yok", ": not allowed");
}

void OnboardingView::rebuild()
{
    // The old card is deleted later because rebuild() can run inside a click on one of its own
    // buttons: a probe that answers at once, like the icon check, gets here before the click
    // handler has returned. It leaves the layout now so that the new card takes its place.
    if (m_card) {
        m_layout->removeWidget(m_card);
        m_card->deleteLater();
    }
    auto* stack = new QWidget;
    QVBoxLayout* rows = Draw::column(stack, 18);
    rows->addWidget(greeting());
    rows->addWidget(promise());

    auto* language = new MenuBox;
    language->setObjectName(Lang::key);
    language->setFixedWidth(220);
    language->addItem(L("Bilgisayara göre", "Same as the computer"), QStringLiteral("auto"));
    for (const Lang::Language& lang : Lang::all())
        language->addItem(lang.name, lang.code);
    // findData() gives -1 for a stored code that isn't in the list; the maximum turns that into 0,
    // the entry that follows the computer.
    language->setCurrentIndex(std::max(0, language->findData(LaunchDefaults::language.read(m_settings))));
    // activated fires when the user picks an entry, not when code sets the index, so the line
    // above can't start a rebuild loop. The rebuild is queued because it retires the very box that
    // is sending this signal.
    connect(language, &QComboBox::activated, this, [this, language](int index) {
        LaunchDefaults::language.write(m_settings, language->itemData(index).toString());
        // The whole window follows the language at once.
        QMetaObject::invokeMethod(this, [this] { rebuild(); }, Qt::QueuedConnection);
    });
    rows->addWidget(step(1, L("Dil", "Language"), language, true));
    rows->addWidget(step(2, L("İzinler", "Permissions"), permissions()));

    // With the built-in service there is nothing to set: no third step.
    if (aiStep()) {
        auto* ai = new QWidget;
        QVBoxLayout* aiRows = Draw::column(ai, 8);
        aiRows->addWidget(note(L("Zumbakla konuşmak için bir yapay zekâ bağla. En kolayı bedava Gemini; istersen "
                                 "sonra da yapabilirsin.",
                                 "Connect an AI to talk to the monster. Free Gemini is the easiest; you can also "
                                 "do it later.")));
        // Made anew with the card, so its text follows the language.
        PillLabel* open =
            Pill{Palette::surface(), Palette::ink(), true}.makeBody(L("Yapay zekâ ayarlarını aç", "Open AI settings"));
        open->setObjectName("openAISettings");
        connect(open, &QAbstractButton::clicked, this, [this] {
            if (m_openAISettings)
                m_openAISettings();
        });
        aiRows->addWidget(open, 0, Qt::AlignLeft);
        rows->addWidget(step(3, L("Yapay zekâ", "AI"), ai));
    }

    auto* shots = new QCheckBox(L("Ekran görüntüsü çekince otomatik yesin", "Eat new screenshots automatically"));
    shots->setObjectName("autoScreenshots");
    // Restored from the member, since the previous checkbox went away with the previous card.
    shots->setChecked(m_autoScreenshots);
    shots->setStyleSheet(QStringLiteral("color: %1;").arg(css(Palette::ink())));
    // The choice is kept in the view alone until start() passes it on; closing the window without
    // starting stores nothing.
    connect(shots, &QCheckBox::toggled, this, [this](bool on) { m_autoScreenshots = on; });
    rows->addWidget(shots);

    auto* startRow = new QHBoxLayout;
    startRow->addStretch();
    PillLabel* go = Pill{Palette::tongue(), Palette::bottom(), false}.makeBody(L("Başla", "Let's go"));
    go->setObjectName("start");
    connect(go, &QAbstractButton::clicked, this, [this] { start(); });
    startRow->addWidget(go);
    rows->addLayout(startRow);

    m_card = new PanelCard(Palette::lavender(), stack);
    m_layout->addWidget(m_card);
    // The new card may be taller or shorter, for instance after a help text appears, so the view
    // takes its height again.
    adjustSize();
}

QWidget* OnboardingView::greeting()
{
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    auto* icon = new QLabel;
    icon->setObjectName("appIcon");
    icon->setFixedSize(64, 64);
    icon->setAlignment(Qt::AlignCenter);
    // The screen's pixel ratio is passed along to keep the icon sharp: at a ratio of 2 the 64
    // point icon is asked for at 128 pixels.
    icon->setPixmap(AppIcon::icon().pixmap(QSize(64, 64), devicePixelRatioF()));
    row->addWidget(icon);
    auto* words = new QWidget;
    QVBoxLayout* lines = Draw::column(words, 3);
    QLabel* title = text(L("Hoş geldin!", "Welcome!"), 24, QFont::Bold, Palette::ink());
    title->setObjectName("title");
    lines->addWidget(title);
    // As many settings as numbered steps follow: the AI's is the third.
    QLabel* settings = text(aiStep() ? L("Üç küçük ayar, sonra zumbak 40 saniyede kendini tanıtacak.",
                                     "Three quick settings, then the monster shows you around in 40 seconds.")
                                 : L("İki küçük ayar, sonra zumbak 40 saniyede kendini tanıtacak.",
                                     "Two quick settings, then the monster shows you around in 40 seconds."),
                            13, QFont::Normal, Palette::muted());
    settings->setObjectName("steps");
    lines->addWidget(settings);
    row->addWidget(words, 1);
    return box;
}

QWidget* OnboardingView::promise()
{
    // The name is what the style rule selects, so the background and the rounded corners stay on
    // this box and don't spread to the labels within. The attribute makes a plain widget paint a
    // background from its style sheet.
    auto* box = new QWidget;
    box->setObjectName("promise");
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(QStringLiteral("#promise { background: %1; border-radius: 14px; }")
                           .arg(css(Draw::faded(Palette::tongue(), 0.1))));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(12);
    QLabel* shield = text(QStringLiteral("🛡"), 22, QFont::Normal, Palette::tongue());
    // text() turns wrapping on for its labels; a single symbol needs none.
    shield->setWordWrap(false);
    row->addWidget(shield, 0, Qt::AlignTop);
    auto* words = new QWidget;
    QVBoxLayout* lines = Draw::column(words, 5);
    lines->addWidget(text(L("Sözüm: hiçbir dosyanı silmem.", "My promise: I never delete your files."), 14, QFont::Bold,
                          Palette::ink()));
    // The AI's sandbox is promised only where there is an AI.
    QLabel* body = note(
        m_ai ? L("Yediklerim karnımda, bilgisayarındaki gerçek bir klasörde durur. İstediğin an tam eski yerine "
                 "tükürürüm; tek tıkla hepsini geri koyarım. Silmem istense bile silmem: her taşıma günlüğüme "
                 "yazılır ve geri alınabilir, yapay zekânın komutları da dosyalarını yalnızca okuyabilen bir "
                 "kum havuzunda çalışır.",
                 "What I eat stays in my belly, a real folder on your computer. I spit it back to its exact "
                 "spot whenever you want, or put everything back in one click. Even if asked, I don't "
                 "delete: every move goes into my journal and can be undone, and the AI's commands run in a "
                 "sandbox that can only read your files.")
             : L("Yediklerim karnımda, bilgisayarındaki gerçek bir klasörde durur. İstediğin an tam eski yerine "
                 "tükürürüm; tek tıkla hepsini geri koyarım. Silmem istense bile silmem: her taşıma günlüğüme "
                 "yazılır ve geri alınabilir.",
                 "What I eat stays in my belly, a real folder on your computer. I spit it back to its exact "
                 "spot whenever you want, or put everything back in one click. Even if asked, I don't "
                 "delete: every move goes into my journal and can be undone."));
    body->setObjectName("promiseText");
    lines->addWidget(body);
    row->addWidget(words, 1);
    return box;
}

// Lays out one numbered row and takes the content into it. A narrow step keeps its content at its
// own width on the left, as with the 220 pixel language box; the others have no alignment and fill
// the row.
QWidget* OnboardingView::step(int number, const QString& title, QWidget* content, bool narrow)
{
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto* badge = new QLabel(QString::number(number));
    badge->setFixedSize(24, 24);
    badge->setAlignment(Qt::AlignCenter);
    badge->setFont(Draw::font(13, QFont::Bold));
    // The radius is half the badge's fixed 24 pixels, which makes it a circle; the two must change
    // together.
    badge->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 12px;")
                             .arg(css(Palette::bottom()), css(Palette::lavender())));
    row->addWidget(badge, 0, Qt::AlignTop);
    auto* body = new QWidget;
    QVBoxLayout* lines = Draw::column(body, 8);
    lines->addWidget(text(title, 14, QFont::DemiBold, Palette::ink()));
    lines->addWidget(content, 0, narrow ? Qt::AlignLeft : Qt::Alignment());
    row->addWidget(body, 1);
    return box;
}

// Shows the two checks with what is known so far. It changes no state itself: an answer lands in a
// member, and the rebuild that follows calls this again.
QWidget* OnboardingView::permissions()
{
    auto* box = new QWidget;
    QVBoxLayout* lines = Draw::column(box, 8);
    lines->addWidget(note(L("Zumbakın masaüstündeki dosyaları görebilmesi ve onları tam yerlerine geri koyabilmesi "
                            "için. İkisini de buradan denetle.",
                            "So the monster can see your desktop files and put them back in their exact spots. "
                            "Check both here.")));
    // One under the other: the second title is long in most languages.
    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(8);
    // The state is passed twice: by value to draw the button, and as a pointer to the member where
    // the answer is to be stored. Both must name the same field, or a click would update the other
    // button.
    buttons->addWidget(permission("desktop", L("Masaüstü", "Desktop"), m_desktopOK, m_checkDesktop,
                                  &OnboardingView::m_desktopOK),
                       0, Qt::AlignLeft);
    buttons->addWidget(permission("icons", L("Dosya yöneticisi (ikon yerleri)", "File manager (icon spots)"), m_iconsOK,
                                  m_checkIcons, &OnboardingView::m_iconsOK),
                       0, Qt::AlignLeft);
    lines->addLayout(buttons);
    // No settings pane to send the user to here: say what they can do.
    if (m_desktopOK == false) {
        // Shown after a refusal, not before the first check: an empty optional does not compare
        // equal to false.
        QLabel* why = note(L("Masaüstü klasörün okunamadı. Klasörün var olduğunu ve okuma iznin olduğunu denetle, sonra "
                             "yeniden dene.",
                             "Your Desktop folder couldn't be read. Check that it exists and that you may read it, "
                             "then try again."));
        why->setObjectName("desktopHelp");
        lines->addWidget(why);
    }
    // Independent of the desktop check, so both help texts can stand below the buttons at once.
    if (m_iconsOK == false) {
        QLabel* why = note(L("Bu masaüstü ikon yerlerini paylaşmıyor. Dosyalar yine tam klasörlerine döner; yalnızca "
                             "masaüstündeki yerleri korunmaz.",
                             "This desktop doesn't share icon spots. Files still go back to their exact folder; only "
                             "their spot on the desktop isn't kept."));
        why->setObjectName("iconsHelp");
        lines->addWidget(why);
    }
    return box;
}

// One function serves both permissions: the probe says what to check, and the member pointer says
// where the answer goes. The object name stays the same in every state and language, unlike the
// caption.
QPushButton* OnboardingView::permission(const QString& name, const QString& title, std::optional<bool> state,
                                        const Probe& probe, std::optional<bool> OnboardingView::*into)
{
    // A granted title already ends on its tick: no second one in front.
    const QString symbol = !state ? QStringLiteral("🔓 ") : *state ? QString() : QStringLiteral("⚠ ");
    auto* button = new QPushButton(symbol + permissionText(title, state));
    button->setObjectName(name);
    button->setFont(Draw::font(12, QFont::DemiBold));
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    // An empty state isn't equal to true, so a check not yet made gets the same ink colour as a
    // refused one.
    const QColor fg = state == true ? Palette::bottom() : Palette::ink();
    // Here the empty state must be tested first, because reading the value of an empty optional is
    // undefined.
    const QColor fill = !state ? Palette::surface()
                        : *state ? Draw::faded(QColor(52, 199, 89), 0.8)
                                 : Draw::faded(Palette::tongue(), 0.5);
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: none; border-radius: 14px;"
                                         " padding: 7px 12px; }")
                              .arg(css(fg), css(fill)));
    // Granted is final; refused may be asked again.
    button->setEnabled(state != true);
    // The probe and the member pointer are captured by value, since the function's arguments are
    // gone by the time of a click.
    connect(button, &QPushButton::clicked, this, [this, probe, into] {
        if (!probe)
            return;
        // The answer may come after this handler has returned, as the folder check does from
        // another thread. By then the window may be closed, so the view is held in a QPointer and
        // the answer is dropped if it has gone.
        probe([guard = QPointer<OnboardingView>(this), into](bool ok) {
            if (!guard)
                return;
            // QPointer offers no ->* operator, so the plain pointer is taken out to reach the
            // chosen member.
            guard.data()->*into = ok;
            guard->rebuild();
        });
    });
    return button;
}

// True when the program has an AI but AIServer isn't available. The greeting's count of settings
// and the third step both rely on this one test, so the text and the numbered steps agree.
bool OnboardingView::aiStep() const
{
    return m_ai && !AIServer::available();
}

// The owner closes the window from this callback; the view itself neither hides nor saves
// anything.
void OnboardingView::start()
{
    if (m_finish)
        m_finish(m_autoScreenshots);
}

void OnboardingView::paintEvent(QPaintEvent*)
{
    // Drawn over the whole view before its children, so the card lies on top of it.
    QPainter p(this);
    BellyPanel::paint(p, rect());
}
