/*
 * Serves three requests of the model: a look at the screen, prices and a disk scan, each answered
 * through a reply callback. The screen path runs in a fixed order: first question, panel closed,
 * short delay, capture, shield, second question, and only then the picture goes into the reply. A
 * refusal or failure at any step ends it with a text and no image. The callbacks carry copies of
 * the hands and share one Shot, which keeps the temporary folder alive until the last of them is
 * gone.
 */
#include "tools/ScreenTools.h"

#include "base/Lang.h"
#include "privacy/ImageLoader.h"
#include "system/DiskScanner.h"
#include "tools/ToolArgs.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QUuid>

#include <memory>

namespace {

QString tr(const char* text)
{
    return QString::fromUtf8(text);
}

Prompter::Alert question(const QString& message, const QString& informative, const QString& go)
{
    Prompter::Alert alert;
    alert.message = message;
    alert.informative = informative;
    // The order matters: agreed() takes index 1 as consent, and escape = 0 maps the Escape key to
    // the cancel button. Swapping the two would turn a refusal into a yes.
    alert.buttons = {L("Vazgeç", "Cancel"), go};
    alert.style = Prompter::Alert::Style::Warning;
    alert.escape = 0;
    return alert;
}

// Asks; true only for the second button.
bool agreed(const ScreenTools::Hands& hands, const Prompter::Alert& alert)
{
    if (hands.raise)
        hands.raise();
    // Without a prompter nobody can agree, so the answer is no.
    return hands.prompter && hands.prompter->alert(alert) == 1;
}

// The screen's picture lives in a private folder of its own; every ending
// takes the picture and its folder away.
struct Shot {
    QTemporaryDir folder;
    QString path;
    // Runs before the members are destroyed, so the picture is deleted first and QTemporaryDir
    // then removes its folder.
    ~Shot() { QFile::remove(path); }
};

// Everything after the capture. Each way out goes through `answer`, which deletes the picture
// before replying.
void finish(const ScreenTools::Hands& hands, const std::shared_ptr<Shot>& shot, const ScreenTools::Reply& reply,
            bool grabbed)
{
    const auto answer = [&](const QString& text, QList<BrainOutput::Image> images = {}) {
        QFile::remove(shot->path);
        reply({text, images});
    };
    // The picture is loaded into memory here, so the reply can still carry it after the file is
    // gone.
    const std::optional<BrainOutput::Image> image =
        grabbed ? ImageLoader::forModel(shot->path, ScreenTools::kLongestSide) : std::nullopt;
    if (!image)
        return answer(tr("Ekran görüntüsü alınamadı. Masaüstü ekranın okunmasına izin vermemiş olabilir (Wayland "
                         "oturumunda bunu masaüstü kendisi sorar; kullanıcı reddetmiş olabilir)."));
    // The shield looks before the second question, so a picture it objects to is never offered for
    // sending.
    if (hands.shieldOn && hands.shieldOn() && hands.contentReason)
        if (const std::optional<QString> reason = hands.contentReason(shot->path))
            return answer(tr("Gizlilik kalkanı: ekranda ") + *reason
                          + tr(" görüldüğü için ekran görüntüsünü göndermedim. Kullanıcıya o pencereyi kapatıp tekrar "
                               "denemesini söyle."));
    Prompter::Alert sure = question(L("Emin misin?", "Are you sure?"),
                                    L("Aşağıdaki ekran görüntüsü şimdi yapay zekâya gönderilecek.",
                                      "The screenshot below will now be sent to the AI."),
                                    L("Gönder", "Send"));
    // The alert shows the picture from its file, which therefore has to stay until the user has
    // answered.
    sure.picture = shot->path;
    if (!agreed(hands, sure))
        return answer(tr("Kullanıcı ekran görüntüsünü göndermekten vazgeçti. Israr etme."));
    answer(tr("Ekran görüntüsü eklendi."), {*image});
}

} // namespace

ScreenTools::ScreenTools(Hands hands)
    : m_hands(std::move(hands))
{
}

void ScreenTools::lookAtScreen(Reply reply)
{
    const Prompter::Alert first = question(
        L("Ekranına bakmamı istiyorsun", "You asked me to look at your screen"),
        L("Özel banka, kredi kartı, şifre, pasaport ya da kimlik kartı gibi bilgiler ekranında açıksa, güvenliğin için "
          "lütfen önce onları kapat. Sonra devam et.",
          "If private bank, credit card, password, passport or ID card details are open on your screen, please close "
          "them first for your safety. Then continue."),
        L("Kapattım, devam", "Closed them, continue"));
    if (!agreed(m_hands, first))
        return reply({tr("Kullanıcı ekran görüntüsünden vazgeçti. Israr etme."), {}});
    auto shot = std::make_shared<Shot>();
    shot->path = shot->folder.filePath(QStringLiteral("zumbak-ekran-")
                                       + QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".png"));
    if (m_hands.closePanel)
        m_hands.closePanel();
    // The panel and the alert leave the screen before it is taken.
    const auto capture = [hands = m_hands, shot, reply] {
        // A missing grabber is treated like a failed capture, so the model gets the same
        // explanation.
        if (!hands.grab)
            return finish(hands, shot, reply, false);
        hands.grab(shot->path, [hands, shot, reply](bool saved) { finish(hands, shot, reply, saved); });
    };
    // Without a timer the capture runs at once, with no time for the windows to disappear.
    if (m_hands.later)
        m_hands.later(kCaptureDelayMs, capture);
    else
        capture();
}

void ScreenTools::prices(const QJsonObject& arguments, Reply reply)
{
    if (!m_hands.quotes)
        return reply({});
    m_hands.quotes(ToolArgs::texts(arguments, QStringLiteral("semboller")),
                   [reply](const QString& text) { reply({text, {}}); });
}

void ScreenTools::scanDisk(Reply reply)
{
    DiskScanner* disk = m_hands.disk;
    if (!disk)
        return reply({});
    // Answers at once instead of starting a second scan while one is running.
    if (disk->scanning())
        return reply({tr("Bir tarama zaten sürüyor; bitince Bilgisayar sekmesindeki Disk bölümünde görünecek."), {}});
    disk->scan([reply](const DiskReport& report) { reply({DiskScanner::summary(report), {}}); });
}
