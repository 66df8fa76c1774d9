/*
 * Runs shell commands, turns down AppleScript, lists folders and reads files for the model, all
 * only while the power switch is on. Each request passes its refusals before any work starts, and
 * a refusal goes back as an ordinary answer that the model can explain to the user. A command also
 * needs the user's consent and a sandbox, and its work moves to the thread pool; folder and file
 * requests are answered before the call returns. The callbacks and settings in m_hands are shared
 * by all of them.
 */
#include "tools/PowerTools.h"

#include "base/Lang.h"
#include "platform/MainThread.h"
#include "privacy/Privacy.h"
#include "tools/DeskTools.h"
#include "tools/HomeGuard.h"
#include "tools/ToolArgs.h"
#include "tools/ToolCatalogue.h"

#include <QDir>
#include <QFileInfo>
#include <QThreadPool>

namespace {

QString trimmed(const QJsonObject& arguments, const QString& key)
{
    return ToolArgs::text(arguments, key).value_or(QString()).trimmed();
}

const QString kOutside = QStringLiteral("Yol ev klasörünün dışında ya da geçersiz.");

} // namespace

PowerTools::PowerTools(Hands hands)
    : m_hands(std::move(hands))
{
}

// A missing callback counts as off, so nothing here works until the switch is wired up.
bool PowerTools::powerOn() const
{
    return m_hands.power && m_hands.power();
}

// True also means that m_hands.privacy is not null, which callers rely on when they use the
// pointer right after this check.
bool PowerTools::shieldOn() const
{
    return m_hands.privacy && m_hands.privacy->enabled();
}

std::optional<QString> PowerTools::homePath(const QJsonObject& arguments) const
{
    return HomeGuard::homePath(ToolArgs::text(arguments, QStringLiteral("yol")), m_hands.home);
}

void PowerTools::log(const QString& line) const
{
    if (m_hands.log)
        m_hands.log(line);
}

// The refusals come first and the question last, so the user is never asked about a command that
// would be turned down anyway.
void PowerTools::runCommand(const QJsonObject& arguments, const Reply& reply)
{
    if (!powerOn())
        return reply({QString::fromUtf8(ToolCatalogue::kPowerOff), {}});
    const QString command = trimmed(arguments, QStringLiteral("komut"));
    if (command.isEmpty())
        return reply({QStringLiteral("Boş komut."), {}});
    if (Safety::asksForRoot(command))
        return reply({QStringLiteral("sudo kullanılamaz. Yönetici yetkisi gereken işi kullanıcıya söyle, kendisi yapsın."),
                      {}});
    if (shieldOn()) {
        bool touches = Privacy::sensitiveName(command);
        // An empty folder entry has to be skipped: every string contains the empty one, so it
        // would make the shield refuse every command.
        for (const QString& folder : m_hands.privacy->folders())
            touches = touches || (!folder.isEmpty() && command.contains(folder));
        if (touches)
            return reply({QStringLiteral("Gizlilik kalkanı: bu komut gizli görünen bir dosyaya ya da korunan bir "
                                         "klasöre dokunuyor; çalıştırmıyorum. Kullanıcıya bunu kendisinin "
                                         "yapabileceğini söyle."),
                          {}});
    }
    if (const std::optional<QString> reason = Safety::blockedShell(command)) {
        log("ENGELLENDI komut (" + *reason + "): " + command);
        return reply({Safety::blockedReply() + " Engellenen kısım: " + *reason + '.', {}});
    }
    // Without a confirm callback this is false, and the command is refused as if the user had said
    // no.
    const bool allowed = m_hands.confirm
                         && m_hands.confirm(L("Zumbak bir komut çalıştırmak istiyor", "The monster wants to run a command"),
                                            trimmed(arguments, QStringLiteral("neden")), command);
    if (!allowed)
        return reply({QStringLiteral("Kullanıcı bu komuta izin vermedi. Aynı komutu yeniden deneme; ne yapmak "
                                     "istediğini sor ya da başka bir yol öner."),
                      {}});
    // Masking is settled here, once, after the user's answer; switching the shield while the
    // command runs does not change which branch its output takes. The protected folders go to the
    // sandbox even with the shield off.
    Privacy* privacy = shieldOn() ? m_hands.privacy : nullptr;
    const QStringList folders = m_hands.privacy ? m_hands.privacy->folders() : QStringList();
    const auto prepare = sandbox ? sandbox : [folders](const QString& line) {
        return Safety::sandboxedShell(line, folders);
    };
    // Copied into locals, like the folders above, so that the work on the pool thread uses its own
    // copies and not m_hands.
    const auto run = m_hands.run;
    const auto logLine = m_hands.log;
    QThreadPool::globalInstance()->start([=] {
        // No sandbox means no run: the command is never started bare as a fallback. The answer and
        // the log line are sent from the main thread.
        const std::optional<Safety::ShellCommand> shell = prepare(command);
        if (!shell || !run) {
            return onMain([=] {
                if (logLine)
                    logLine("KUM HAVUZU YOK, komut calistirilmadi: " + command);
                reply({QStringLiteral("Bu bilgisayarda güvenli komut ortamı (bubblewrap) kurulamadı, bu yüzden "
                                      "komutu çalıştırmadım. Kullanıcıya bunu kendisinin yapabileceğini söyle."),
                       {}});
            });
        }
        QString note;
        // Tells the model that some folders looked empty to the command only because they were not
        // searched yet. If the limit were 3 and five folders were left, three would be named,
        // followed by " ve 2 klasör daha".
        if (!shell->unchecked.isEmpty()) {
            note = QStringLiteral("\n(Not: ev klasörü çok büyük olduğu için şu klasörlerde gizli dosya henüz "
                                  "aranamadı; komut onları boş gördü: ")
                   + shell->unchecked.mid(0, kUncheckedNamed).join(QStringLiteral(", "));
            if (shell->unchecked.size() > kUncheckedNamed)
                note += " ve " + QString::number(shell->unchecked.size() - kUncheckedNamed) + " klasör daha";
            note += ')';
        }
        // The note is joined to the output before masking, so the folder names in it pass through
        // the mask too.
        run(*shell, kCommandSeconds, [reply, privacy, note](QString output) {
            if (!privacy)
                return reply({output + note, {}});
            // The shield reads its settings, which live on the main thread.
            onMain([reply, privacy, output, note] { reply({privacy->maskLog(output + note), {}}); });
        });
    });
}

// Every path ends in a refusal; the checks only decide which one the model hears.
void PowerTools::runScript(const QJsonObject& arguments, const Reply& reply)
{
    if (!powerOn())
        return reply({QString::fromUtf8(ToolCatalogue::kPowerOff), {}});
    const QString script = trimmed(arguments, QStringLiteral("betik"));
    if (script.isEmpty())
        return reply({QStringLiteral("Boş betik."), {}});
    if (script.toLower().contains(QLatin1String("administrator privileges")))
        return reply({QStringLiteral("Yönetici yetkisi istenemez. Bu işi kullanıcıya söyle, kendisi yapsın."), {}});
    if (const std::optional<QString> phrase = Safety::blockedAppleScript(script)) {
        log("ENGELLENDI betik (" + *phrase + ")");
        return reply({Safety::blockedReply() + " Engellenen kısım: " + *phrase + '.', {}});
    }
    // Nothing runs such scripts on Linux, so nothing is asked either.
    return reply({QString::fromUtf8(kNoScripts), {}});
}

QString PowerTools::listFolder(const QJsonObject& arguments)
{
    if (!powerOn())
        return QString::fromUtf8(ToolCatalogue::kPowerOff);
    const std::optional<QString> folder = homePath(arguments);
    if (!folder)
        return kOutside;
    // Judged on both the path as the model wrote it and the resolved one.
    if (HomeGuard::isSecret(ToolArgs::text(arguments, QStringLiteral("yol")), *folder, m_hands.home, m_hands.ownData))
        return QStringLiteral("Bu klasör şifre ya da kişisel veri tutuyor; içine bakmıyorum.");
    if (shieldOn() && m_hands.privacy->inProtectedFolder(*folder))
        return QStringLiteral("Bu klasör kullanıcının korunan klasörlerinden; içine bakmıyorum.");
    const QDir dir(*folder);
    if (!QFileInfo(*folder).isDir() || !QFileInfo(*folder).isReadable() || !dir.exists())
        return QStringLiteral("Klasör okunamadı (yok ya da izin yok).");
    // In the order the file system gives them.
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Unsorted);
    if (entries.isEmpty())
        return QStringLiteral("Klasör boş.");
    QStringList lines;
    for (const QFileInfo& entry : entries.mid(0, kListed)) {
        const QString name =
            m_hands.privacy ? m_hands.privacy->displayName(entry.absoluteFilePath()) : entry.fileName();
        // Whole kilobytes, rounded down: 1000 bytes show as 0 KB and 2047 as 1 KB. A negative size
        // counts as 0.
        const QString kind =
            entry.isDir() ? QStringLiteral("klasör") : QString::number(qMax<qint64>(entry.size(), 0) / 1024) + " KB";
        const QDateTime changed = entry.lastModified();
        lines << name + " | " + kind + " | "
                     + (changed.isValid() ? changed.toString(QLatin1String(kDateFormat)) : QStringLiteral("?"));
    }
    QString answer = lines.join('\n');
    // The count is of what was left out: with a limit of 3 and five entries it says 2.
    if (entries.size() > kListed)
        answer += "\n... (" + QString::number(entries.size() - kListed) + " öğe daha)";
    return answer;
}

BrainOutput PowerTools::readFile(const QJsonObject& arguments)
{
    if (!powerOn())
        return {QString::fromUtf8(ToolCatalogue::kPowerOff), {}};
    const std::optional<QString> path = homePath(arguments);
    if (!path)
        return {kOutside, {}};
    if (HomeGuard::isSecret(ToolArgs::text(arguments, QStringLiteral("yol")), *path, m_hands.home, m_hands.ownData))
        return {QStringLiteral("Bu dosya şifre ya da anahtar tutuyor olabilir; içeriğini okumuyorum."), {}};
    // Comes before any attempt to open the file, so a blocked picture or PDF is not read either.
    if (m_hands.privacy) {
        if (const std::optional<QString> reason = m_hands.privacy->blockReason(*path, true))
            return {m_hands.privacy->refusal(*path, *reason), {}};
    }
    // Pictures travel as an attachment beside a short text, not as file contents.
    if (const auto picture = DeskTools::picture(*path, kPictureSide))
        return {QStringLiteral("Görsel eklendi: ") + QFileInfo(*path).fileName(), {*picture}};
    if (QFileInfo(*path).suffix().toLower() == QLatin1String("pdf")) {
        // A PDF that yields no text falls through to the plain text read below.
        const std::optional<QString> text = DeskTools::readPdf(*path, kTextRead);
        if (text && !text->trimmed().isEmpty())
            return {*text, {}};
    }
    // One character more than shown tells whether the text goes on.
    const std::optional<QString> text = DeskTools::readText(*path, kTextRead + 1);
    if (!text)
        return {QStringLiteral("Dosya okunamadı ya da metin değil."), {}};
    // A file of exactly kTextRead characters equals its cut form and is returned without the mark.
    const QString shown = ToolArgs::firstCharacters(*text, kTextRead);
    if (shown != *text)
        return {shown + "\n... (devamı kesildi)", {}};
    return {shown, {}};
}
