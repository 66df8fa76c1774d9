/*
 * Photographs the running program for a developer: start() writes a status text at once and arms
 * timers that later shoot the monster, the hub pages and the settings page, with further sets
 * switched on by flags. The avatar, expression, accessory and panel sets are chains: a step
 * dresses the monster or opens a page, waits so that the change can be drawn, saves the picture
 * and then calls itself with the next index. The monster chains share the one monster on the
 * stage, so their steps change what the user sees until applySavedSkin runs at the end of the
 * list. The panel chain builds hubs of its own instead.
 */
#include "devtools/views/PreviewDumps.h"

#include "belly/BellyPages.h"
#include "belly/Store.h"
#include "chat/Chat.h"
#include "chat/ChatPages.h"
#include "devtools/ProjectFolder.h"
#include "devtools/views/OutputSamples.h"
#include "documents/SampleDeck.h"
#include "looks/AvatarSlots.h"
#include "looks/LookCatalog.h"
#include "looks/LooksPages.h"
#include "looks/Skin.h"
#include "frame/Hub.h"
#include "frame/Services.h"
#include "frame/views/Basics.h"
#include "frame/views/HubPages.h"
#include "frame/views/HubView.h"
#include "frame/views/NamedActions.h"
#include "frame/views/Prefs.h"
#include "frame/views/SettingsRows.h"
#include "frame/views/SettingsView.h"
#include "frame/views/Stage.h"
#include "mascot/Look.h"
#include "mascot/views/MonsterView.h"
#include "platform/AtomicFile.h"
#include "platform/Defaults.h"
#include "system/SystemPages.h"
#include "ui/BellyPanel.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPixmap>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// The compact form has no line breaks, which keeps each avatar of avatarlar.txt on a single line.
QString oneLine(const QJsonObject& object)
{
    // QJsonDocument writes an object's keys sorted.
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// The program's own earlier output of that name goes before a writer that
// never replaces writes it again.
void clear(const QString& folder, const QStringList& names)
{
    // A name that is not there makes remove return false, which is ignored, so a first run passes
    // through here like any later one.
    for (const QString& n : names)
        QFile::remove(folder + '/' + n);
}

} // namespace

// Initialising Parts fills the private Takes base through its alias; m_basics, m_stage, m_prefs
// and the other parts used below come from there.
PreviewDumps::PreviewDumps(Parts parts, std::shared_ptr<Store> store, QObject* parent)
    : QObject(parent)
    , Parts(parts)
    , m_store(std::move(store))
{
}

// Returns with the timers only armed: just the status text and the flagged sample deck are handled
// inside the call. The flags are read here once, so a flag file added later has no effect until
// start runs again. The expressions begin at 6000 ms and take six steps of 1300 ms, ending near
// 13800, well before the accessories begin at 20000.
void PreviewDumps::start(const QString& root)
{
    (void)AtomicFile::write(root + QStringLiteral("/durum.txt"), m_store->report().toUtf8());
    // The mouth is opened only after both pictures are taken, so these show it as it was; the step
    // at 2400 ms finds it open for 900 ms, takes the second picture and closes it.
    m_basics.later(QStringLiteral("previews"), 1500, [this, root] {
        if (MonsterView* m = m_stage.monster()) {
            m->saveSnapshot(root + QStringLiteral("/onizleme-1.png"));
            m->saveHiRes(root + QStringLiteral("/ikon-render.png"), 2048, 0);
            m->setMouth(true);
        }
    });
    m_basics.later(QStringLiteral("previews"), 2400, [this, root] {
        if (MonsterView* m = m_stage.monster()) {
            m->saveSnapshot(root + QStringLiteral("/onizleme-2.png"));
            m->setMouth(false);
        }
    });
    if (ProjectFolder::flag(root, QStringLiteral("avatar-onizle")))
        m_basics.later(QStringLiteral("previews"), 3500, [this, root] { dumpAvatars(root); });
    m_basics.later(QStringLiteral("previews"), 9000,
                  [this, root] { dumpPanels(root + QStringLiteral("/panel-goruntuleri")); });
    if (ProjectFolder::flag(root, QStringLiteral("sunum-onizle"))) {
        clear(root, {QStringLiteral("ornek-sunum.pptx")});
        (void)Slides::writeSample(root);
    }
    if (ProjectFolder::flag(root, QStringLiteral("cikti-onizle")))
        m_basics.later(QStringLiteral("previews"), 12000,
                      [root] { writeOutputSamples(root + QStringLiteral("/cikti-onizleme")); });
    if (ProjectFolder::flag(root, QStringLiteral("ifade-onizle")))
        m_basics.later(QStringLiteral("previews"), 6000,
                      [this, root] { dumpExpressions(root + QStringLiteral("/ifade-onizleme")); });
    if (ProjectFolder::flag(root, QStringLiteral("aksesuar-onizle")))
        m_basics.later(QStringLiteral("previews"), 20000,
                      [this, root] { dumpAccessories(root + QStringLiteral("/aksesuar-onizleme")); });
}

// ---------------------------------------------------------------- avatars

void PreviewDumps::dumpAvatars(const QString& folder)
{
    // Lists the slots as text first, then photographs the filled ones. Empty slots get a "bos"
    // line but no picture, and the last line tells the skin and look saved in the settings, not
    // what the monster wears at the moment.
    const AvatarSlots::Slots places = AvatarSlots::load(m_prefs.settings());
    QStringList lines;
    QList<QPair<int, int>> filled; // slot number, index
    for (int i = 0; i < places.size(); ++i) {
        const QString n = QString::number(i + 1);
        if (places[i]) {
            lines << QStringLiteral("slot") + n + QStringLiteral(": skin=") + places[i]->skin + QStringLiteral(" look=")
                         + oneLine(places[i]->look.toJson());
            // Slot numbers in the texts and file names count from 1, the index from 0: a filled
            // third slot is kept as (3, 2) and becomes avatar-3.png, even if the first two are
            // empty.
            filled << qMakePair(i + 1, i);
        } else {
            lines << QStringLiteral("slot") + n + QStringLiteral(": bos");
        }
    }
    lines << QStringLiteral("simdiki: skin=") + Skin::setting.read(m_prefs.settings())
                 + QStringLiteral(" look=") + oneLine(Look::load(m_prefs.settings()).toJson());
    (void)AtomicFile::write(folder + QStringLiteral("/avatarlar.txt"), lines.join('\n').toUtf8());
    avatarStep(folder, filled, 0);
}

// One step of the avatar chain: dress, wait 1400 ms, save, go on. The list holds only positions,
// and the avatar itself is loaded from the settings again at its turn.
void PreviewDumps::avatarStep(const QString& folder, QList<QPair<int, int>> places, int index)
{
    MonsterView* m = m_stage.monster();
    // The end of the list and a missing monster end the chain the same way. With no filled slot
    // this is reached on the first call. The callback is tested first because calling an empty
    // std::function throws.
    if (index >= places.size() || !m) {
        if (applySavedSkin)
            applySavedSkin();
        return;
    }
    const auto avatar = AvatarSlots::load(m_prefs.settings()).value(places[index].second);
    if (avatar) {
        const Skin skin = Skin::find(avatar->skin);
        m->applySkin(skin.body, skin.belly);
        m->applyLook(avatar->look);
    }
    // Folder, list and index are copied into the lambda, since the parameters are gone when the
    // timer fires. The monster is asked for again rather than captured, as it may have gone during
    // the wait.
    m_basics.later(QStringLiteral("previews"), 1400, [this, folder, places, index] {
        if (MonsterView* m = m_stage.monster())
            m->saveSnapshot(folder + QStringLiteral("/avatar-") + QString::number(places[index].first) + ".png");
        avatarStep(folder, places, index + 1);
    });
}

// ---------------------------------------------------------------- expressions

namespace {

// One picture of the expression chain. The name becomes the file name; grin is drawn through the
// look's mouth, while open goes to setMouth, so the two can be set independently; yaw is handed to
// saveHiRes and does not turn the monster on the stage.
struct Expression {
    const char* name;
    bool grin;
    bool open;
    double yaw;
};

const QList<Expression> kExpressions = {
    {"normal", false, false, 0},  {"acik", false, true, 0},      {"gulus", true, false, 0},
    {"yan", false, false, 0.55}, {"yan-acik", false, true, -0.55}, {"gulus-yan", true, false, -0.45},
};

} // namespace

// The skin is fixed to "mor" before the first step, so the pictures do not depend on the skin the
// user has chosen; the last step puts that one back.
void PreviewDumps::dumpExpressions(const QString& folder)
{
    QDir().mkpath(folder);
    if (MonsterView* m = m_stage.monster()) {
        const Skin mor = Skin::find(QStringLiteral("mor"));
        m->applySkin(mor.body, mor.belly);
    }
    expressionStep(folder, 0);
}

void PreviewDumps::expressionStep(const QString& folder, int index)
{
    MonsterView* m = m_stage.monster();
    if (!m)
        return;
    if (index >= kExpressions.size()) {
        // Closes the mouth whatever the last entry left it as, so the end stays right when entries
        // are added or reordered.
        m->setMouth(false);
        if (applySavedSkin)
            applySavedSkin();
        return;
    }
    const Expression& e = kExpressions[index];
    // Each step starts from a default look, so nothing carries over: after "gulus" has set the
    // wide mouth, "yan" is drawn without it.
    Look look;
    if (e.grin)
        look.mouth = QStringLiteral("kocaman");
    m->applyLook(look);
    m->setMouth(e.open);
    m_basics.later(QStringLiteral("previews"), 1300, [this, folder, index, e] {
        if (MonsterView* m = m_stage.monster())
            m->saveHiRes(folder + '/' + QString::fromUtf8(e.name) + ".png", 1600, e.yaw);
        expressionStep(folder, index + 1);
    });
}

// ---------------------------------------------------------------- accessories

QList<QPair<QString, Look>> PreviewDumps::accessoryItems()
{
    // Starts every entry from one bald base and changes it for that entry alone, so a picture
    // shows a single choice apart from the presets and the final mix. The names become file names
    // in accessoryStep, so two entries of the same name would write to the same files.
    Look base;
    base.hair = QStringLiteral("kel");
    QList<QPair<QString, Look>> items{{QStringLiteral("0-sade"), base}};
    for (const LookCategory& category : LookCatalog::categories()) {
        if (category.options.isEmpty())
            continue;
        const QString first = category.options.first().id;
        for (const LookOption& option : category.options.mid(1)) {
            Look look = base;
            // category.key is a pointer to a member of Look, so one loop can set the hair, the
            // glasses or another field without a branch for each.
            look.*category.key = option.id;
            items << qMakePair(option.id, look);
        }
        // A category without a slider has a null size pointer, and using it below would be
        // undefined behaviour.
        if (!category.size)
            continue;
        // The slider needs something visible to act on, so the first option that is neither the
        // category's first nor "kel" or "yok" is taken: options x, yok, y give y. If there is
        // none, the first option stays. The two ends then become boyut-y-min with size 0 and
        // boyut-y-max with size 100.
        QString sample = first;
        for (const LookOption& option : category.options) {
            if (option.id != QLatin1String("kel") && option.id != QLatin1String("yok") && option.id != first) {
                sample = option.id;
                break;
            }
        }
        for (const auto& [end, size] : {qMakePair(QStringLiteral("min"), 0.0), qMakePair(QStringLiteral("max"), 100.0)}) {
            Look look = base;
            look.*category.key = sample;
            look.*category.size = size;
            items << qMakePair(QStringLiteral("boyut-") + sample + u'-' + end, look);
        }
    }
    Look messy = base;
    messy.hair = QStringLiteral("daginik");
    items << qMakePair(QStringLiteral("daginik"), messy);
    for (const char* spot : {"gogus", "kol", "yanak"}) {
        Look look = base;
        look.tattoo = QStringLiteral("kalp");
        look.tattooSpot = QString::fromLatin1(spot);
        items << qMakePair(QStringLiteral("dovme-") + look.tattooSpot, look);
    }
    for (const char* costume : {"cadi", "balkabagi", "vampir", "hayalet", "mumya", "yarasa"}) {
        Look look = base;
        look.costume = QString::fromLatin1(costume);
        items << qMakePair(QStringLiteral("kostum-") + look.costume, look);
    }
    for (const LookCatalog::Preset& preset : LookCatalog::presets())
        items << qMakePair(QStringLiteral("tarz-") + preset.id, LookCatalog::apply(preset.id, base));
    // The bald hair of the base is replaced here too. The "z-" in the name sorts this picture
    // behind the boyut-, dovme-, kostum- and tarz- ones, as "0-" puts the plain one ahead of them.
    Look all = base;
    all.head = QStringLiteral("kedi");
    all.hair = QStringLiteral("kakul");
    all.glasses = QStringLiteral("normal");
    all.mouth = QStringLiteral("kocaman");
    all.tattoo = QStringLiteral("kalp");
    all.feet = QStringLiteral("pati");
    items << qMakePair(QStringLiteral("z-hepsi"), all);
    return items;
}

void PreviewDumps::dumpAccessories(const QString& folder)
{
    QDir().mkpath(folder);
    if (MonsterView* m = m_stage.monster()) {
        const Skin mor = Skin::find(QStringLiteral("mor"));
        m->applySkin(mor.body, mor.belly);
    }
    accessoryStep(folder, accessoryItems(), 0);
}

// Takes two pictures of each look, from the front and turned by 0.8; the "-yan" ending keeps the
// second from replacing the first. The list arrives by reference to a temporary of
// dumpAccessories, so the lambda must hold its own copy, which is cheap because QList shares its
// data.
void PreviewDumps::accessoryStep(const QString& folder, const QList<QPair<QString, Look>>& items, int index)
{
    MonsterView* m = m_stage.monster();
    if (!m)
        return;
    if (index >= items.size()) {
        if (applySavedSkin)
            applySavedSkin();
        return;
    }
    m->applyLook(items[index].second);
    m_basics.later(QStringLiteral("previews"), 600, [this, folder, items, index] {
        if (MonsterView* m = m_stage.monster()) {
            const QString name = folder + u'/' + items[index].first;
            m->saveHiRes(name + QStringLiteral(".png"), 640, 0);
            m->saveHiRes(name + QStringLiteral("-yan.png"), 480, 0.8);
        }
        accessoryStep(folder, items, index + 1);
    });
}

// ---------------------------------------------------------------- hub pages

void PreviewDumps::dumpPanels(const QString& folder)
{
    QDir().mkpath(folder);
    // The pages draw as the demo film shows them; the chat's own flag comes
    // back once the tabs are taken.
    const QPointer<Chat> chat = m_services.find<Chat>();
    const bool demo = chat && chat->demoMode();
    if (chat)
        chat->setDemoMode(true);
    // Runs after the last tab. The QPointer is null if the chat was destroyed during the chain,
    // and then there is no flag to restore. The settings picture starts only now, after the flag
    // is back.
    panelStep(folder, 0, [this, folder, chat, demo] {
        if (chat)
            chat->setDemoMode(demo);
        shootFullSettings(folder);
    });
}

// Shoots one tab per call and calls then once the index passes the last one. The order of the list
// sets the numbers in the file names, so the belly page is number 5 with the AI and number 1
// without it.
void PreviewDumps::panelStep(const QString& folder, int index, std::function<void()> then)
{
    const QList<HubTab> tabs = m_basics.ai()
                                   ? QList<HubTab>{ChatPages::chat, SystemPages::machine, LooksPages::look,
                                                   HubTabs::settings, BellyPages::belly}
                                   : QList<HubTab>{BellyPages::belly, SystemPages::machine, LooksPages::look,
                                                   HubTabs::settings};
    if (index >= tabs.size())
        return then();
    // A hub of its own, off every screen, with the pages the modules add.
    auto* hub = new Hub(m_basics.ai(), this);
    hub->setTab(tabs[index]);
    auto* view = new HubView(*hub, false);
    m_hubPages.addPages(*view);
    // Must be set before show(): the view is then laid out and painted like a visible one, but no
    // window appears. The size is at least 480 by 640, each side on its own: a hint of 400 by 900
    // gives 480 by 900.
    view->setAttribute(Qt::WA_DontShowOnScreen);
    view->resize(view->sizeHint().expandedTo(QSize(480, 640)));
    view->show();
    m_basics.later(QStringLiteral("previews"), 1200, [this, folder, index, tabs, hub, view, then] {
        const QPixmap shot = view->grab();
        if (!shot.isNull())
            shot.save(folder + '/' + QString::number(index + 1) + '-' + tabs[index].rawValue() + ".png", "PNG");
        // The view holds a reference to the hub, so it goes first. The hub is also a child of this
        // object and is freed with it if the timer never fires.
        delete view;
        hub->deleteLater();
        panelStep(folder, index + 1, then);
    });
}

// The whole settings page at the hub's width, however long, on the panels'
// background: the hub's own page shows only what its window holds.
void PreviewDumps::shootFullSettings(const QString& folder)
{
    auto* panel = new BellyPanel;
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new SettingsView(
        m_prefs.settings(), m_settingsRows.settingsSections(), m_settingsRows.settingsRows(), [](const QString&) {},
        [this](const QString& name) { return m_actions.handles(name); }));
    panel->setAttribute(Qt::WA_DontShowOnScreen);
    // Activating the layout brings its measures up to date before the height is read. Wrapped
    // texts make the height depend on the width, hence the height for kPanelWidth where the layout
    // offers one. It runs again just before the picture, as rows may have changed height since the
    // panel was shown.
    const auto fit = [panel, layout] {
        layout->activate();
        panel->resize(kPanelWidth, layout->hasHeightForWidth() ? layout->totalHeightForWidth(kPanelWidth)
                                                               : layout->totalSizeHint().height());
    };
    fit();
    panel->show();
    m_basics.later(QStringLiteral("previews"), 1200, [folder, panel, fit] {
        fit();
        const QPixmap shot = panel->grab();
        if (!shot.isNull())
            shot.save(folder + QStringLiteral("/9-ayarlar-tam.png"), "PNG");
        delete panel;
    });
}

// ---------------------------------------------------------------- outputs

void PreviewDumps::writeOutputSamples(const QString& folder)
{
    OutputSamples::write(folder);
}
