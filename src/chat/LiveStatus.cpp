/*
 * Measures the state of the monster and the computer anew on each call and writes it out as
 * Turkish text. block() collects the raw values from the Sources it was built with, and the static
 * helpers turn a value into a phrase, falling back to fixed words when it is absent. lastMeal()
 * and frontApp() also write to one shared list, Block::outside, so a foreign name shown in the
 * text is reported beside it. The references in Sources must outlive the object, since it keeps no
 * copy of what they refer to.
 */
#include "chat/LiveStatus.h"

#include "ai/Connections.h"
#include "base/Lang.h"
#include "belly/BellyTime.h"
#include "belly/EatenFile.h"
#include "looks/LookCatalog.h"
#include "looks/Skin.h"
#include "mascot/Look.h"
#include "platform/Defaults.h"
#include "platform/WindowList.h"
#include "privacy/Privacy.h"
#include "system/AppFinder.h"
#include "system/ProcFs.h"
#include "system/VolumeInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QTimeZone>

#include <cmath>

LiveStatus::LiveStatus(Sources sources)
    : m_s(std::move(sources))
{
}

QString LiveStatus::position(const std::optional<Placement>& placement)
{
    if (!placement || placement->screen.isEmpty())
        return QStringLiteral("masaüstünde");
    const QRectF window(placement->window);
    const QRectF screen(placement->screen);
    // The centre is taken from the QRectF copies because QRect::center() rounds to whole pixels.
    const QPointF c = window.center();
    const QPointF middle = screen.center();
    const QString vertical = c.y() > middle.y() ? QStringLiteral("alt") : QStringLiteral("üst");
    // A sixth on either side of the middle makes "orta" the central third. On a screen 1920 wide
    // starting at 0 that is 640 to 1280, so a centre at 600 gives "sol". Vertically there are just
    // two halves, and the exact middle counts as "üst".
    const double sixth = screen.width() / 6;
    QString horizontal = QStringLiteral("orta");
    if (c.x() < middle.x() - sixth)
        horizontal = QStringLiteral("sol");
    else if (c.x() > middle.x() + sixth)
        horizontal = QStringLiteral("sağ");
    return "ekranın " + vertical + ' ' + horizontal + " tarafında";
}

QString LiveStatus::batteryPart(std::optional<int> percent, bool charging)
{
    if (!percent)
        return {};
    // Starts with a space and ends with a full stop so that block() can append it straight after a
    // finished sentence; the empty result then leaves no gap.
    return " Pil: %" + QString::number(*percent) + (charging ? QStringLiteral(", şarj oluyor") : QString()) + '.';
}

QString LiveStatus::diskLine(qint64 total, qint64 free)
{
    if (total < 1)
        return QStringLiteral("bilinmiyor");
    // Dividing as doubles keeps the fraction, and floor cuts it: total 500 and free 12 give 97.6,
    // shown as 97. A disk is thus called 100% full only when nothing is free.
    const int full = int(std::floor(double(total - free) / double(total) * 100));
    return VolumeInfo::size(free) + " boş, toplam " + VolumeInfo::size(total) + " (%" + QString::number(full)
           + " dolu)";
}

QString LiveStatus::span(qint64 seconds)
{
    // A meal stamped later than the present, as after the clock was set back, counts as 0 seconds
    // ago.
    seconds = std::max<qint64>(0, seconds);
    struct Unit {
        qint64 seconds;
        const char* name;
    };
    // Must stay sorted from longest to shortest, because the first unit that fits wins. 7200
    // seconds give "2 saat", 3599 give "59 dakika", and 364 days give "12 ay".
    static const Unit units[] = {{365 * 86400, "yıl"}, {30 * 86400, "ay"}, {7 * 86400, "hafta"},
                                 {86400, "gün"},       {3600, "saat"},     {60, "dakika"}};
    for (const Unit& unit : units) {
        if (seconds >= unit.seconds)
            return QString::number(seconds / unit.seconds) + ' ' + QString::fromUtf8(unit.name);
    }
    return QString::number(seconds) + " saniye";
}

QString LiveStatus::lastMeal(const QList<EatenFile>& files, const QDateTime& now, Privacy& privacy,
                            QStringList* outside)
{
    if (files.isEmpty())
        return QStringLiteral("karnın boş");
    // The records come in store order, so the latest has to be searched for; on equal times the
    // earlier record in the list stays.
    const EatenFile* newest = &files.first();
    for (const EatenFile& f : files) {
        if (f.eatenAt > newest->eatenAt)
            newest = &f;
    }
    const qint64 ago = (now.toMSecsSinceEpoch() - BellyTime::toDate(newest->eatenAt).toMSecsSinceEpoch()) / 1000;
    // The name goes through Privacy first, and that same result is used for both the sentence and
    // the outside line, so the raw path reaches neither.
    const QString name = privacy.displayName(newest->path);
    if (outside)
        *outside << L("karında son yenen dosyanın adı: ", "the name of the file last eaten: ") + name;
    return span(ago) + " önce, son yenen: " + name;
}

QString LiveStatus::frontApp(const WindowList* windows, QStringList* outside)
{
    const std::optional<WindowList::Window> active = windows ? windows->active() : std::nullopt;
    if (!active)
        return QStringLiteral("bilinmiyor");
    // Checked before the name lookup so that the monster recognises its own window. A pid of 0 is
    // never taken as a match.
    if (active->pid != 0 && active->pid == QCoreApplication::applicationPid())
        return QStringLiteral("Nomlet (seninle konuşuyor)");
    if (const std::optional<QString> name = AppFinder::entryName(active->appId); name && !name->isEmpty())
        return *name;
    if (active->className.isEmpty())
        return QStringLiteral("bilinmiyor");
    if (outside)
        *outside << L("öndeki pencerenin sınıfı: ", "the front window's class: ") + active->className;
    return active->className;
}

LiveStatus::Block LiveStatus::block() const
{
    const QDateTime now = m_s.now ? m_s.now() : QDateTime::currentDateTime();
    const QString when = Lang::locale().toString(now, QStringLiteral("d MMMM yyyy dddd, HH:mm:ss"));
    const QString zone = QString::fromUtf8(QTimeZone::systemTimeZoneId());

    QStringList parts;
    const Look look = Look::load(m_s.settings);
    for (const LookCategory& category : LookCatalog::categories()) {
        const QString value = look.*(category.key);
        // Starts as the stored id, so a value that matches no option in the catalogue is still
        // shown.
        QString shown = value;
        for (const LookOption& option : category.options) {
            if (option.id == value) {
                shown = option.name;
                break;
            }
        }
        QString part = category.title + ": " + shown;
        if (category.size)
            part += " (" + category.sizeLabel.toLower() + ' ' + QString::number(qint64(look.*(category.size)))
                    + "/100)";
        parts << part;
    }

    const QList<EatenFile> belly = m_s.belly ? m_s.belly() : QList<EatenFile>();
    int desktopItems = 0;
    for (const QString& name :
         QDir(m_s.desktopFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        // Dot files are left out of the count by name, although the filter lists them.
        // QDir::System keeps entries such as broken links in it.
        if (!name.startsWith('.'))
            ++desktopItems;
    }
    const std::optional<AIConnection> connection = m_s.connections ? m_s.connections->active() : std::nullopt;
    const QString ai = connection ? connection->name + " (" + connection->model + ")" : QStringLiteral("bilinmiyor");
    const auto [percent, charging] = m_s.machine.batteryState();
    const auto [total, free] = m_s.volume ? m_s.volume() : std::pair<qint64, qint64>{0, 0};

    Block block;
    // Both calls fill block.outside, so the meal's line comes before the window's.
    const QString meal = lastMeal(belly, now, m_s.privacy, &block.outside);
    const QString front = frontApp(m_s.windows, &block.outside);
    // The words "CANLI DURUM" in the first line are what the system prompt tells the model to look
    // for, so the two texts have to change together. memoryUsed() is read as a fraction: 0.429
    // becomes 42.
    block.text = QStringList{
        QStringLiteral("[CANLI DURUM — şu anda ölçüldü, her zaman en son gelen geçerlidir]"),
        "Saat ve tarih: " + when + " (" + zone + ")",
        "Senin görünüşün: rengin " + Skin::stored(m_s.settings).name + "; " + parts.join("; ") + ".",
        "Yerin: " + position(m_s.placement ? m_s.placement() : std::nullopt) + ".",
        "Karnında: " + QString::number(belly.size()) + " dosya; " + meal + ".",
        "Masaüstünde: " + QString::number(desktopItems) + " öğe.",
        "Önde açık uygulama: " + front + ". Kullandığın yapay zekâ: " + ai + "."
            + batteryPart(percent, charging) + " Bilgisayar hafızası: %"
            + QString::number(int(std::floor(m_s.machine.memoryUsed() * 100))) + " dolu. Disk: "
            + diskLine(total, free) + ".",
        QStringLiteral("[/CANLI DURUM]"),
    }
                     .join('\n');
    return block;
}
