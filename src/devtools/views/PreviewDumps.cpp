#include "devtools/views/PreviewDumps.h"

#include "belly/Store.h"
#include "devtools/ProjectFolder.h"
#include "documents/DocumentFile.h"
#include "documents/SampleDeck.h"
#include "documents/Xlsx.h"
#include "looks/AvatarSlots.h"
#include "looks/Skin.h"
#include "main/Hub.h"
#include "main/views/HubView.h"
#include "main/views/ShellParts.h"
#include "mascot/Look.h"
#include "mascot/views/MonsterView.h"
#include "platform/AtomicFile.h"
#include "platform/Defaults.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPixmap>
#include <QTemporaryDir>

namespace {

QString oneLine(const QJsonObject& object)
{
    // QJsonDocument writes an object's keys sorted.
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// The program's own earlier output of that name goes before a writer that
// never replaces writes it again.
void clear(const QString& folder, const QStringList& names)
{
    for (const QString& n : names)
        QFile::remove(folder + '/' + n);
}

const QString kEssay = QStringLiteral(
    "<h1>İklim Değişikliği ve Okyanuslar</h1><p><i>Deniz Yılmaz · Coğrafya · 16 Ekim 2026</i></p>"
    "<h2>Giriş</h2><p>Okyanuslar gezegenin ısısının büyük bölümünü tutar; ısındıkça kıyılar ve canlılar "
    "değişir.</p><h2>Nedenler</h2><ul><li>Fosil yakıtlardan gelen sera gazları</li><li>Ormanların "
    "azalması</li><li>Okyanusun daha çok karbon emmesi</li></ul><h2>Rakamlar</h2><table><tr><th>Gösterge</th>"
    "<th>Değer</th><th>Kaynak</th></tr><tr><td>Deniz yüzeyi ısınması</td><td>0,9 °C</td><td>NOAA</td></tr>"
    "<tr><td>Asitlik artışı</td><td>%30</td><td>IPCC</td></tr></table><h2>Sonuç</h2><p>Okyanusları korumak "
    "iklimi korumaktır.</p><h3>Kaynakça</h3><ol><li>IPCC, Okyanus Raporu</li><li>NOAA, Deniz Verileri</li></ol>");

} // namespace

PreviewDumps::PreviewDumps(ShellParts& parts, std::shared_ptr<Store> store, QObject* parent)
    : QObject(parent), m_parts(parts), m_store(std::move(store))
{
}

void PreviewDumps::start(const QString& root)
{
    (void)AtomicFile::write(root + QStringLiteral("/durum.txt"), m_store->report().toUtf8());
    m_parts.later(QStringLiteral("previews"), 1500, [this, root] {
        if (MonsterView* m = m_parts.monster()) {
            m->saveSnapshot(root + QStringLiteral("/onizleme-1.png"));
            m->saveHiRes(root + QStringLiteral("/ikon-render.png"), 2048, 0);
            m->setMouth(true);
        }
    });
    m_parts.later(QStringLiteral("previews"), 2400, [this, root] {
        if (MonsterView* m = m_parts.monster()) {
            m->saveSnapshot(root + QStringLiteral("/onizleme-2.png"));
            m->setMouth(false);
        }
    });
    if (ProjectFolder::flag(root, QStringLiteral("avatar-onizle")))
        m_parts.later(QStringLiteral("previews"), 3500, [this, root] { dumpAvatars(root); });
    m_parts.later(QStringLiteral("previews"), 9000,
                  [this, root] { dumpPanels(root + QStringLiteral("/panel-goruntuleri")); });
    if (ProjectFolder::flag(root, QStringLiteral("sunum-onizle"))) {
        clear(root, {QStringLiteral("ornek-sunum.pptx")});
        (void)Slides::writeSample(root);
    }
    if (ProjectFolder::flag(root, QStringLiteral("cikti-onizle")))
        m_parts.later(QStringLiteral("previews"), 12000,
                      [root] { writeOutputSamples(root + QStringLiteral("/cikti-onizleme")); });
    if (ProjectFolder::flag(root, QStringLiteral("ifade-onizle")))
        m_parts.later(QStringLiteral("previews"), 6000,
                      [this, root] { dumpExpressions(root + QStringLiteral("/ifade-onizleme")); });
}

// ---------------------------------------------------------------- avatars

void PreviewDumps::dumpAvatars(const QString& folder)
{
    const AvatarSlots::Slots places = AvatarSlots::load(m_parts.settings());
    QStringList lines;
    QList<QPair<int, int>> filled; // slot number, index
    for (int i = 0; i < places.size(); ++i) {
        const QString n = QString::number(i + 1);
        if (places[i]) {
            lines << QStringLiteral("slot") + n + QStringLiteral(": skin=") + places[i]->skin + QStringLiteral(" look=")
                         + oneLine(places[i]->look.toJson());
            filled << qMakePair(i + 1, i);
        } else {
            lines << QStringLiteral("slot") + n + QStringLiteral(": bos");
        }
    }
    lines << QStringLiteral("simdiki: skin=") + m_parts.settings().string(QStringLiteral("gorunum"), QStringLiteral("mor"))
                 + QStringLiteral(" look=") + oneLine(Look::load(m_parts.settings()).toJson());
    (void)AtomicFile::write(folder + QStringLiteral("/avatarlar.txt"), lines.join('\n').toUtf8());
    avatarStep(folder, filled, 0);
}

void PreviewDumps::avatarStep(const QString& folder, QList<QPair<int, int>> places, int index)
{
    MonsterView* m = m_parts.monster();
    if (index >= places.size() || !m) {
        if (applySavedSkin)
            applySavedSkin();
        return;
    }
    const auto avatar = AvatarSlots::load(m_parts.settings()).value(places[index].second);
    if (avatar) {
        const Skin skin = Skin::find(avatar->skin);
        m->applySkin(skin.body, skin.belly);
        m->applyLook(avatar->look);
    }
    m_parts.later(QStringLiteral("previews"), 1400, [this, folder, places, index] {
        if (MonsterView* m = m_parts.monster())
            m->saveSnapshot(folder + QStringLiteral("/avatar-") + QString::number(places[index].first) + ".png");
        avatarStep(folder, places, index + 1);
    });
}

// ---------------------------------------------------------------- expressions

namespace {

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

void PreviewDumps::dumpExpressions(const QString& folder)
{
    QDir().mkpath(folder);
    if (MonsterView* m = m_parts.monster()) {
        const Skin mor = Skin::find(QStringLiteral("mor"));
        m->applySkin(mor.body, mor.belly);
    }
    expressionStep(folder, 0);
}

void PreviewDumps::expressionStep(const QString& folder, int index)
{
    MonsterView* m = m_parts.monster();
    if (!m)
        return;
    if (index >= kExpressions.size()) {
        m->setMouth(false);
        if (applySavedSkin)
            applySavedSkin();
        return;
    }
    const Expression& e = kExpressions[index];
    Look look;
    if (e.grin)
        look.mouth = QStringLiteral("kocaman");
    m->applyLook(look);
    m->setMouth(e.open);
    m_parts.later(QStringLiteral("previews"), 1300, [this, folder, index, e] {
        if (MonsterView* m = m_parts.monster())
            m->saveHiRes(folder + '/' + QString::fromUtf8(e.name) + ".png", 1600, e.yaw);
        expressionStep(folder, index + 1);
    });
}

// ---------------------------------------------------------------- hub pages

void PreviewDumps::dumpPanels(const QString& folder)
{
    QDir().mkpath(folder);
    panelStep(folder, 0);
}

void PreviewDumps::panelStep(const QString& folder, int index)
{
    const QList<HubTab> tabs = m_parts.ai()
                                   ? QList<HubTab>{HubTab::chat, HubTab::machine, HubTab::look, HubTab::settings,
                                                   HubTab::belly}
                                   : QList<HubTab>{HubTab::belly, HubTab::machine, HubTab::look, HubTab::settings};
    if (index >= tabs.size())
        return;
    // A hub of its own, off every screen, with the pages the modules add.
    auto* hub = new Hub(m_parts.ai(), this);
    hub->setTab(tabs[index]);
    auto* view = new HubView(*hub, false);
    m_parts.addPages(*view);
    view->setAttribute(Qt::WA_DontShowOnScreen);
    view->resize(view->sizeHint().expandedTo(QSize(480, 640)));
    view->show();
    m_parts.later(QStringLiteral("previews"), 1200, [this, folder, index, tabs, hub, view] {
        const QPixmap shot = view->grab();
        if (!shot.isNull())
            shot.save(folder + '/' + QString::number(index + 1) + '-' + HubTabs::rawValue(tabs[index]) + ".png", "PNG");
        delete view;
        hub->deleteLater();
        panelStep(folder, index + 1);
    });
}

// ---------------------------------------------------------------- outputs

void PreviewDumps::writeOutputSamples(const QString& folder)
{
    QDir().mkpath(folder);
    clear(folder, {"sunum.pptx", "belge.docx", "belge.pdf", "tablo.xlsx"});
    // The deck writer names its sample itself: written aside, then renamed.
    QTemporaryDir aside;
    if (const Result<QString> deck = Slides::writeSample(aside.path()))
        QFile::rename(deck.value(), folder + QStringLiteral("/sunum.pptx"));
    (void)DocumentFile::make(QStringLiteral("docx"), kEssay, folder, QStringLiteral("belge"));
    (void)DocumentFile::make(QStringLiteral("pdf"), kEssay, folder, QStringLiteral("belge"));
    const QList<Xlsx::Sheet> sheets = {
        {QStringLiteral("Bütçe"),
         {{"Kalem", "Ocak", "Şubat", "Toplam"},
          {"Kira", "650", "650", "=SUM(B2:C2)"},
          {"Market", "1.250,50", "980", "=SUM(B3:C3)"},
          {"Ulaşım", "40", "45", "=SUM(B4:C4)"},
          {"Toplam", "=SUM(B2:B4)", "=SUM(C2:C4)", "=SUM(D2:D4)"}}},
        {QStringLiteral("Oranlar"), {{"Gösterge", "Değer"}, {"Tasarruf oranı", "%12"}, {"Büyüme", "4,5%"}}},
    };
    (void)Xlsx::write(sheets, folder, QStringLiteral("tablo"));
}
