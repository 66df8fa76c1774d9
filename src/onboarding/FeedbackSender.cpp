/*
 * Turns what the user wrote into a message and takes one of two routes: a JSON post to the
 * service, or the clipboard when AIServer has no feedback address. The log is settled first, read,
 * masked and shown for consent, and only then is the route chosen. The outcome reaches the form
 * through the callback, as a flag and a text ready to show.
 */
#include "onboarding/FeedbackSender.h"

#include "ai/AIServer.h"
#include "base/Lang.h"
#include "platform/Clipboard.h"
#include "platform/LogFile.h"
#include "platform/MachineInfo.h"
#include "platform/Prompter.h"
#include "privacy/Privacy.h"


QString FeedbackSender::version(const QString& shortVersion, const QString& build)
{
    // The halves fall back separately: an empty version with build "42" gives "dev (42)", and two
    // empty strings give "dev (-)".
    return (shortVersion.isEmpty() ? QStringLiteral("dev") : shortVersion) + QStringLiteral(" (") +
           (build.isEmpty() ? QStringLiteral("-") : build) + u')';
}

QString FeedbackSender::version()
{
    return version(QStringLiteral(NOMLET_VERSION), QStringLiteral(NOMLET_BUILD_NUMBER_TEXT));
}

QString FeedbackSender::machine()
{
    return MachineInfo::model() + QStringLiteral(", ") + MachineInfo::osVersion();
}

QString FeedbackSender::logExcerpt(const QString& file, const Privacy& shield)
{
    const QStringList lines = LogFile::lastLines(file, kLogLines);
    // send takes an empty excerpt to mean there is nothing to ask about.
    if (lines.isEmpty())
        return QString();
    // Masked whether or not the shield is on.
    return shield.maskLog(lines.join(u'\n'));
}

QJsonObject FeedbackSender::record(const QString& text, const QString& name, const QString& log)
{
    return {
        {QStringLiteral("text"), text},
        {QStringLiteral("name"), name},
        {QStringLiteral("version"), version()},
        {QStringLiteral("mac"), machine()},
        {QStringLiteral("log"), log},
    };
}

void FeedbackSender::send(const Setup& setup, const QString& text, const QString& name, bool includeLog, Done done)
{
    // Without a log, whether unwanted or unreadable, the question is skipped and the record
    // carries an empty "log" field.
    QString log = includeLog ? logExcerpt(setup.logFile, setup.shield) : QString();
    if (!log.isEmpty()) {
        Prompter::Alert alert;
        alert.message = L("Bu kayıt da gönderilecek", "This log will be sent too");
        alert.informative = L("Sorunu bulmamıza yardım eder. Gizli dosya adları ve numaralar gizlendi.",
                              "It helps us find the problem. Private file names and numbers are hidden.");
        alert.detail = log;
        alert.buttons = {L("Kayıtla gönder", "Send with log"), L("Kayıtsız gönder", "Send without log"),
                         L("Vazgeç", "Cancel")};
        // Index 2 is Cancel in the buttons above, the choice that sends nothing.
        alert.escape = 2;
        const int answer = setup.prompter.alert(alert);
        if (answer == 1) {
            // Answer 1 drops the log but still sends the text; an answer other than 0 or 1 ends
            // here, before a route is chosen.
            log.clear();
        } else if (answer != 0) {
            done(false, L("Gönderilmedi.", "Not sent."));
            return;
        }
    }

    const std::optional<QUrl> url = AIServer::feedbackURL();
    if (!url) {
        // The clipboard may be null, so the pointer is tested before it is asked whether it is
        // available.
        if (!setup.clipboard || !setup.clipboard->available()) {
            done(false, L("Sunucu henüz kurulu değil, panoya da kopyalayamadım.",
                          "The server isn't set up yet, and the clipboard can't be reached either."));
            return;
        }
        // The closing line carries what the record would hold as "version" and "mac".
        setup.clipboard->setText(text + QStringLiteral("\n\n— ") + version() + QStringLiteral(", ") + machine());
        done(true, L("Sunucu henüz kurulu değil; yazdığını panoya kopyaladım, mesajla gönderebilirsin.",
                     "The server isn't set up yet; your text is copied to the clipboard so you can send it as a "
                     "message."));
        return;
    }
    // `done` is moved into the reply handler, so send must not call it after this point. The
    // handler captures nothing of `setup`, which may be gone when the answer comes.
    AIServer::post(*url, record(text, name, log),
                   [done = std::move(done)](int status, const std::optional<QJsonObject>& reply) {
                       // Status 200 alone counts as delivered.
                       if (status == 200) {
                           done(true, L("Teşekkürler! Geri bildirimin geldi.", "Thanks! Your feedback arrived."));
                           return;
                       }
                       // The service's own explanation comes first; the connection hint is used
                       // when the reply yields none.
                       done(false, AIServer::message(reply).value_or(
                                       L("Gönderilemedi. İnternet bağlantını kontrol edip tekrar dene.",
                                         "Couldn't send. Check your connection and try again.")));
                   });
}
