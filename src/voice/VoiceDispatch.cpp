/*
 * Decides what a recognised phrase leads to and carries it out through the callbacks in m_hands.
 * dispatch() offers the phrase to care, then to the command grammar, and passes what is left to
 * askSomeone(), which picks askByVoice, askLocal or a hint. A command goes to act(), which runs a
 * named action, replies and acts, or leaves file work to fileCommand(); that one works out the
 * files, the conversion key and the target before calling convert. Callbacks are checked before
 * use, so a missing one skips its step.
 */
#include "voice/VoiceDispatch.h"

#include "base/Lang.h"
#include "base/Graphemes.h"
#include "platform/MainThread.h"
#include "voice/VoiceCommands.h"
#include "desk/DeskActionIds.h"
#include "belly/BellyActionIds.h"
#include "daily/DailyActionIds.h"
#include "frame/FrameActionIds.h"

#include <QFileInfo>

#include <algorithm>

using Kind = VoiceCommand::Kind;

VoiceDispatch::VoiceDispatch(Hands hands, QObject* parent)
    : QObject(parent)
    , m_hands(std::move(hands))
{
}

QString VoiceDispatch::helpText()
{
    return L("Masaüstünü toplarım, dosyaları PDF ya da JPG yaparım, ekran görüntülerini tek PDF'te birleştiririm, "
             "videoları küçültürüm. Sunum modunda masaüstünü gizlerim, İndirilenler'i temizlerim, düzenini kaydederim, "
             "25 dakika odak açarım. Hepsi menüde Araçlar'da.",
             "I tidy your desktop, make PDFs and JPGs, merge screenshots into one PDF and shrink videos. I hide your "
             "desktop in presentation mode, clean Downloads, save your layout and run 25-minute focus. It's all under "
             "Tools in my menu.");
}

QString VoiceDispatch::notUnderstood()
{
    return L("Bunu anlamadım. Şunları söyleyebilirsin: \"masaüstünü topla\", \"PDF yap\", \"küçült\", "
             "\"yazıyı kopyala\", \"geri ver\".",
             "I didn't get that. Try: \"tidy my desktop\", \"make a PDF\", \"shrink it\", \"copy the text\", "
             "\"give it back\".");
}

void VoiceDispatch::reply(const QString& text, double seconds)
{
    if (m_hands.say)
        m_hands.say(text, seconds);
    // The duration concerns say alone; speak gets just the text.
    if (m_hands.speak)
        m_hands.speak(text);
}

void VoiceDispatch::run(const char* action)
{
    if (m_hands.run)
        m_hands.run(QString::fromLatin1(action));
}

void VoiceDispatch::dispatch(const QString& phrase)
{
    if (m_hands.happy)
        m_hands.happy();
    // An answer from care ends the matter: the phrase is neither tested for a command nor counted
    // as one.
    if (m_hands.care) {
        if (const std::optional<QString> answer = m_hands.care(phrase)) {
            reply(*answer, 4);
            return;
        }
    }
    if (const std::optional<VoiceCommand> command = VoiceCommands::parse(phrase)) {
        if (m_hands.count)
            m_hands.count(QStringLiteral("ses.komut"));
        act(*command, phrase);
        return;
    }
    askSomeone(phrase);
}

namespace {

// Commands that are one named action of the program, each giving its own feedback.
const char* namedAction(Kind kind)
{
    // Null tells act() to handle the kind itself. A new Kind without a case here or in act() ends
    // up in fileCommand().
    switch (kind) {
    case Kind::spitLast: return FrameActionIds::spitLast;
    case Kind::present: return DeskActionIds::togglePresent;
    case Kind::sweepDownloads: return DeskActionIds::offerDownloadsSweep;
    case Kind::saveLayout: return BellyActionIds::saveLayoutNow;
    case Kind::restoreLayout: return BellyActionIds::restoreLayoutNow;
    case Kind::focus: return DailyActionIds::toggleFocus;
    case Kind::weeklyCard: return DailyActionIds::openWeeklyCard;
    default: return nullptr;
    }
}

} // namespace

void VoiceDispatch::act(const VoiceCommand& command, const QString& phrase)
{
    if (const char* action = namedAction(command.kind())) {
        run(action);
        return;
    }
    switch (command.kind()) {
    case Kind::tidy:
        reply(L("Masaüstünü topluyorum!", "Tidying your desktop!"), 2);
        run(BellyActionIds::eatDesktop);
        return;
    case Kind::spitAll:
        reply(L("Hepsini geri veriyorum.", "Giving everything back."), 2);
        run(BellyActionIds::spitAll);
        return;
    case Kind::openBelly:
        // While invisible, the phrase brings the monster back into view instead of toggling the
        // belly.
        run(m_hands.invisible && m_hands.invisible() ? FrameActionIds::becomeVisible : FrameActionIds::toggleBelly);
        return;
    case Kind::help:
        reply(helpText(), 12);
        return;
    case Kind::stopTalking:
        if (m_hands.hush)
            m_hands.hush();
        return;
    default:
        // convert, merge, shrink, copyText and cutout arrive here, the kinds that need files.
        fileCommand(command, phrase);
        return;
    }
}

void VoiceDispatch::fileCommand(const VoiceCommand& command, const QString& phrase)
{
    const QStringList files = voiceTargets(phrase);
    if (files.isEmpty()) {
        reply(L("Hangi dosya? Önce dosyayı bana sürükle, sonra söyle.", "Which file? Drag it onto me first, then tell me."),
              6);
        return;
    }
    QString key;
    switch (command.kind()) {
    case Kind::merge:
        // Two PDFs get the key "merge"; a PDF and a PNG get "pdf", since one file of another kind
        // rules out a pure merge.
        key = std::all_of(files.begin(), files.end(),
                          [](const QString& f) { return Converter::kind(f) == Converter::Kind::pdf; })
                  ? QStringLiteral("merge")
                  : QStringLiteral("pdf");
        break;
    case Kind::shrink:
        key = QStringLiteral("small");
        break;
    case Kind::copyText:
        key = QStringLiteral("text");
        break;
    case Kind::cutout:
        key = QStringLiteral("cutout");
        break;
    default:
        key = command.key();
    }
    // supported() asks about one path at a time, while merging concerns the list as a whole, so
    // for "merge" the files go on unfiltered and the lookup below decides.
    const QStringList chosen = key == QLatin1String("merge") ? files : VoiceCommands::supported(files, key);
    std::optional<Converter::Target> target;
    // The target has to be offered for the chosen files together. An empty choice leaves it unset
    // and ends in the refusal below.
    if (!chosen.isEmpty())
        for (const Converter::Target& t : Converter::targets(chosen))
            if (t.ext == key) {
                target = t;
                break;
            }
    if (!target) {
        reply(L("Bu dosyaları buna çeviremiyorum.", "I can't turn these files into that."), 5);
        return;
    }
    // Counts the files that go to convert, not those found: of five files where three support the
    // key, it names 3.
    reply(chosen.size() == 1 ? L("Hemen.", "On it.")
                             : L("\\(n) dosya, hemen.", "\\(n) files, on it.", {QString::number(chosen.size())}),
          2);
    if (m_hands.convert)
        m_hands.convert(chosen, *target);
}

QStringList VoiceDispatch::voiceTargets(const QString& phrase) const
{
    // Without a mention of screenshots the command applies to lastMeal's files; with one, those
    // are ignored and the desktop is searched instead.
    if (!VoiceCommands::mentionsScreenshots(phrase))
        return m_hands.lastMeal ? m_hands.lastMeal() : QStringList();
    QStringList shots;
    if (m_hands.desktopItems)
        for (const QString& path : m_hands.desktopItems())
            if (VoiceCommands::isScreenshotName(QFileInfo(path).fileName()))
                shots.append(path);
    // Compared by file name, without the folder; supported() keeps this order on the way to
    // convert.
    std::sort(shots.begin(), shots.end(),
              [](const QString& a, const QString& b) { return QFileInfo(a).fileName() < QFileInfo(b).fileName(); });
    return shots;
}

void VoiceDispatch::askSomeone(const QString& phrase)
{
    const QString thinking = QStringLiteral("🤔 ") + L("Düşünüyorum...", "Thinking...");
    // ai has to be set for either route, and aiReady takes precedence over localReady.
    if (m_hands.ai && m_hands.aiReady && m_hands.aiReady()) {
        // The placeholder goes to say alone, so it is not spoken.
        if (m_hands.say)
            m_hands.say(thinking, 30);
        if (m_hands.askByVoice)
            m_hands.askByVoice(phrase);
        return;
    }
    if (m_hands.ai && m_hands.localReady && m_hands.localReady() && m_hands.askLocal) {
        if (m_hands.say)
            m_hands.say(thinking, 30);
        m_hands.askLocal(phrase, guarded(this, [this](std::optional<QString> answer) {
            const QString text = answer && !answer->isEmpty()
                                     ? *answer
                                     : L("Buna şu an cevap veremedim. Başka bir şey sor.",
                                         "I couldn't answer that right now. Try another one.");
            // Longer answers stay longer: 140 graphemes give 10 seconds, while 42 would give 3 and
            // are raised to 5.
            reply(text, std::max(Graphemes::count(text) / 14.0, 5.0));
        }));
        return;
    }
    // Also reached when ai is set but neither route is ready.
    reply(notUnderstood(), 8);
}
