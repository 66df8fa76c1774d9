/*
 * Takes a user's question through to its answer in the chat. ask() marks the chat busy and has
 * attachments read, send() puts the turn together for the engine, toolRan() notes what tools did
 * meanwhile, and answered() frees the chat and shows the text or the failure. Two pieces of state
 * steer this: m_outputMade covers a single turn, and m_slideFollowUp carries a question about
 * slides over to the next message. The functions after succeeded() work only from their arguments
 * and hold the wording and the decisions. The callbacks in the sources and effects may be empty
 * and are tested before use.
 */
#include "chat/Ask.h"

#include "base/Blanks.h"
#include "base/Fold.h"
#include "base/Graphemes.h"
#include "base/Lang.h"
#include "base/UsageStats.h"
#include "chat/Chat.h"
#include "chat/ToolProgress.h"
#include "daily/Companion.h"
#include "documents/ReportPages.h"
#include "documents/ReportTool.h"
#include "frame/LaunchDefaults.h"
#include "platform/Defaults.h"
#include "platform/MainThread.h"
#include "platform/Paths.h"

#include <QStringList>
#include <QTimer>

namespace {

// Words that already say for whom or how long.
const QStringList kSaidWords{"dakika", "slayt",   "sayfa", "sinif",  "lise",   "ortaokul", "universite",
                             "yatirimci", "musteri", "toplanti", "ders", "hoca", "sorma", "hemen",
                             "minute", "slide", "class", "investor", "client"};

} // namespace

Ask::Ask(Chat& chat, Brain& brain, Defaults& settings, Sources sources, Effects effects, QObject* parent)
    : QObject(parent)
    , m_chat(chat)
    , m_brain(brain)
    , m_settings(settings)
    , m_sources(std::move(sources))
    , m_effects(std::move(effects))
{
}

// Does nothing while an earlier question is running. `outside` is non-empty for text handed over
// from elsewhere; it is then reported to the outside source and asked() is not emitted.
void Ask::ask(const QString& text, const QString& outside)
{
    if (m_chat.busy())
        return;
    // Taken and cleared at once, so the files belong to this question and are not sent again with
    // the next one.
    const QList<QUrl> files = m_chat.attachments();
    m_chat.setAttachments({});
    // Set before any reading starts, so a second ask() is turned away until answered() clears it.
    m_chat.setBusy(true);
    m_chat.setSteps({});
    m_chat.setAnswer(QString());
    m_chat.setStatus(QString());
    if (m_effects.stopSpeech)
        m_effects.stopSpeech();
    if (m_effects.wake)
        m_effects.wake();
    if (UsageStats* usage = m_tally.usage) {
        usage->count(QStringLiteral("mesaj"));
        usage->first(QStringLiteral("ilk_mesaj"));
        usage->hourBucket();
        if (!files.isEmpty())
            usage->count(QStringLiteral("ek.dosya"), int(files.size()));
    }
    if (m_tally.companion)
        m_tally.companion->chatted();
    // Without files, or without a reader for them, the question goes out directly. The file list
    // is still passed on, so send() can name the files.
    if (files.isEmpty() || !m_sources.attachments) {
        send(text, outside, files, AttachmentPayload());
        return;
    }
    // A big or slow file must not hold the program: the files are read on
    // workers while the chat shows it is reading.
    m_chat.setStatus(L("Ekleri okuyorum...", "Reading the attachments..."));
    m_chat.setSteps({L("Ekleri okuyorum", "Reading the attachments")});
    // Tells stop() that the engine has not been asked yet.
    m_readingNow = true;
    // Numbers the reading so that a late result can be recognised. If reading 4 is stopped, the
    // counter moves to 5 and the payload that arrives with 4 is ignored.
    const quint64 reading = ++m_reading;
    m_sources.attachments(files, guarded(this, [this, reading, text, outside, files](const AttachmentPayload& payload) {
                              if (reading != m_reading)
                                  return;
                              m_readingNow = false;
                              send(text, outside, files, payload);
                          }));
}

// Once the engine has the question, this only cancels it there, and the chat stays busy until
// answered() runs. While files are still being read there is nothing to cancel, so the turn is
// ended here with a made-up failure. Its closing word is what failureText() recognises and
// replaces with a longer message.
void Ask::stop()
{
    if (!m_readingNow) {
        m_brain.cancel();
        return;
    }
    m_readingNow = false;
    ++m_reading;
    answered(Brain::Answer{{}, Brain::Failure::api(L("Durdurdum.", "Stopped."))}, false);
}

void Ask::send(const QString& text, const QString& outside, const QList<QUrl>& files, const AttachmentPayload& payload)
{
    // The files left unread are named where the progress shows.
    m_chat.setSteps(payload.unread);
    m_chat.setStatus(payload.unread.isEmpty() ? QString() : payload.unread.last());
    // Reset before the engine is asked, so that only tools run during this turn count as output.
    m_outputMade = false;
    m_lastRequest = fold(text);
    // Copied before the flag is cleared below. The flag lasts for one message, and succeeded() may
    // set it again.
    const bool followUp = m_slideFollowUp;
    const bool presentation = presentationWanted(m_lastRequest, followUp);
    const QString note =
        presentation ? presentationNote(m_lastRequest, asksFirst(m_lastRequest, followUp,
                                                                 m_sources.scripted && m_sources.scripted()))
                     : QString();
    // Set before ask(). It gets the text as typed, not folded, because mode prompts are compared
    // exactly.
    m_brain.feature = featureTag(text, !files.isEmpty(), presentation, m_chat.modes());
    m_slideFollowUp = false;

    const LiveStatus::Block live = m_sources.liveStatus ? m_sources.liveStatus() : LiveStatus::Block{};
    // The order is live status, a blank line, the attachments' note, the user's words and last the
    // slide instructions.
    const QString turn = live.text + QStringLiteral("\n\n") + payload.note + text + note;
    const QString system = m_sources.systemPrompt ? m_sources.systemPrompt() : QString();
    // `presentation` travels with the callback, so answered() knows what kind of turn it ends.
    m_brain.ask(turn, system, payload.images,
                guarded(this, [this, presentation](const Brain::Answer& answer) { answered(answer, presentation); }));
    // Marked once the engine has taken the question: a conversation it
    // starts anew there must not lose the mark.
    if (m_sources.outside) {
        QStringList names;
        // Only the last path component is reported: /docs/a.pdf becomes a.pdf.
        for (const QUrl& file : files)
            names << Paths::lastComponent(file.toLocalFile());
        if (!names.isEmpty())
            m_sources.outside(L("eklenen dosyalar: ", "attached files: ") + names.join(", "));
        if (!outside.isEmpty())
            m_sources.outside(outside);
        for (const QString& line : live.outside)
            m_sources.outside(line);
    }
    // Only the user's own words: a hand-over's text carries outside names.
    if (outside.isEmpty())
        emit asked(text);
}

// To be called while a turn is running, since send() resets m_outputMade and succeeded() reads it.
// The flag suppresses the report page and the slide follow-up, and lets the panels close.
void Ask::toolRan(const QString& tool)
{
    if (ToolProgress::outputTools().contains(tool)) {
        m_outputMade = true;
        if (m_tally.companion)
            m_tally.companion->madeOutput();
    }
    if (m_tally.usage)
        m_tally.usage->count(QStringLiteral("arac.") + tool);
    ToolProgress::show(m_chat, tool);
}

// The common end of a turn, reached from the engine's callback and from stop(). Busy is cleared
// first, so whatever runs afterwards can ask again.
void Ask::answered(const Brain::Answer& answer, bool presentation)
{
    m_chat.setBusy(false);
    m_chat.setStatus(QString());
    if (answer.failure) {
        const Brain::Failure& failure = *answer.failure;
        using Kind = Brain::Failure::Kind;
        const char* counter = failure.kind == Kind::api       ? "hata.ai"
                              : failure.kind == Kind::network ? "hata.ag"
                                                              : "hata.ayar";
        if (m_tally.usage)
            m_tally.usage->count(QString::fromLatin1(counter));
        // A missing key also marks the chat as not ready, which other failures don't do.
        if (failure.kind == Kind::noKey)
            m_chat.setReady(false);
        m_chat.setAnswer(failureText(failure, Brain::provider(m_settings)));
    } else {
        succeeded(answer.text, presentation);
    }

    // exchange() empties onAnswer before it runs, so it fires once, after success and failure
    // alike, and may set a new one. The zero timer runs it after this function has returned, so it
    // can call ask() itself.
    if (std::function<void()> then = std::exchange(onAnswer, {}))
        QTimer::singleShot(0, this, std::move(then));
    if (m_effects.chatShown && m_effects.chatShown())
        return;
    // Reads the answer back from the chat, so the bubble shows the final wording, including
    // replacements made by succeeded() or failureText().
    if (m_effects.bubble)
        m_effects.bubble(bubbleText(m_chat.answer()));
}

void Ask::succeeded(QString text, bool presentation)
{
    // Only the chat gets "Done." for an empty answer; the checks below still work on the original
    // text.
    m_chat.setAnswer(text.isEmpty() ? L("Tamam.", "Done.") : text);
    if (m_outputMade && m_effects.closePanels)
        m_effects.closePanels();
    if (LaunchDefaults::userName.read(m_settings).trimmed().isEmpty())
        nameAsked.write(m_settings, true);
    const bool question = endsWithQuestion(text);
    // A question mark anywhere is enough here, unlike endsWithQuestion(). "Who is it for? Class or
    // meeting" sets the flag, so a reply such as "Class, 5 min" is treated as a presentation
    // request although it doesn't mention slides.
    m_slideFollowUp = presentation && !m_outputMade && text.contains(u'?');
    // A long answer moves to a page unless a tool already made output or the text ends by asking
    // something, which the user should see in the chat. If the result lacks the opened prefix, the
    // full text stays in the chat.
    if (!m_outputMade && Graphemes::count(text) > kReportAfter && !question && m_sources.openReport) {
        const QString result = m_sources.openReport(reportTitle(text), ReportPages::plainToHTML(text));
        if (result.startsWith(QString::fromUtf8(ReportPages::openedPrefix)))
            m_chat.setAnswer(L("Uzun oldu, sohbete sığdırmak yerine tarayıcıda düzgün bir sayfa olarak açtım. Word, "
                               "PDF, sunum ya da Notlar'da istersen söyle.",
                               "It's long, so I opened it as a tidy page in your browser instead of the chat. Want "
                               "it in Word, PDF, slides or Notes? Just say."));
    }
    if (m_effects.happy)
        m_effects.happy();
    // Speaks what the chat now holds, so after a page was opened the short notice is read and not
    // the long text. replyByVoice counts for one answer, while readAloud is a stored setting.
    if ((replyByVoice || readAloud.read(m_settings)) && m_effects.speak)
        m_effects.speak(m_chat.answer());
    replyByVoice = false;
}

bool Ask::presentationWanted(const QString& folded, bool followUp)
{
    return followUp || ReportTool::mentionsSlides(folded);
}

// Decides whether the note tells the model to ask about audience and length first. A bare "sunum
// yap" gives true. A word from the list, any digit or a text of 14 words or more gives false, as
// the request then seems detailed enough. The words are matched as parts of the folded text, so
// "ders" is also found with suffixes attached.
bool Ask::asksFirst(const QString& folded, bool followUp, bool scripted)
{
    if (followUp || scripted)
        return false;
    for (const QString& word : kSaidWords)
        if (folded.contains(word))
            return false;
    for (const QChar c : folded)
        if (c >= u'0' && c <= u'9')
            return false;
    return folded.split(u' ', Qt::SkipEmptyParts).size() < 14;
}

QString Ask::presentationNote(const QString& folded, bool askFirst)
{
    // If both programs are named, keynote wins; if neither is, the tool gets "varsayilan". With
    // keynote named and no mention of the web, the note says tur=pptx, uygulama=keynote.
    const QString app = folded.contains(QLatin1String("keynote"))      ? QStringLiteral("keynote")
                        : folded.contains(QLatin1String("powerpoint")) ? QStringLiteral("powerpoint")
                                                                       : QStringLiteral("varsayilan");
    const QString kind = ReportTool::mentionsWeb(folded) ? QStringLiteral("web") : QStringLiteral("pptx");
    QString note = QStringLiteral("\n\n(Nomlet notu: Bu bir sunum isteği. Sunumu kendin hazırla ve sunum_olustur "
                                  "aracıyla oluştur (tur=")
                   + kind + QStringLiteral(", uygulama=") + app
                   + QStringLiteral("). rapor_ac ya da claude_da_ac kullanma; işi başka bir yere devretme.");
    // The note is rebuilt for each request, so this part also tells the model not to repeat a
    // question it has already asked in the conversation.
    if (askFirst)
        note += QStringLiteral(" Kullanıcı kime sunacağını ve süreyi söylemedi: sunumu yapmadan önce TEK kısa mesajla "
                               "sor (kime, kaç dakika ya da kaç slayt, eklemek istediği bir şey var mı) ve 2-3 hazır "
                               "seçenek öner (ör. \"Sınıfa, 5 dk\", \"Toplantıya, 10 dk\"). Bu konuşmada zaten "
                               "sorduysan ya da kullanıcı cevap verdiyse tekrar sorma, doğrudan yap.");
    // This piece closes the bracket opened at the start of the note, so it must stay last and be
    // added whether or not the optional part was.
    note += QStringLiteral(
        " Yazmadan önce aklında planla (plana kullanıcıya yazma): tek cümlelik ana mesaj, açılış kancası, hikâye "
        "akışı, her slaytın tek fikri ve en uygun düzeni. sunum_olustur'u çağırmadan önce kontrol et: başlıklar mesaj "
        "mı, slayt başına en fazla 4 kısa madde mi, art arda aynı düzen var mı, sayılar varsa grafik ya da rakamlar "
        "düzeni kullanıldı mı, rakamların kaynağı notta mı, her slaytta konuşmacı notu var mı, kapanış güçlü mü. "
        "Eksik varsa düzelt, sonra oluştur.)");
    return note;
}

// The first match wins, so a presentation request with files is tagged "sunum", not
// "sohbet+dosya". A mode counts only if the text equals its prompt exactly; one without a builtin
// name becomes "mod:ozel".
QString Ask::featureTag(const QString& text, bool files, bool presentation, const QList<Mode>& modes)
{
    if (text.startsWith(QStringLiteral("Finans özeti:")))
        return QStringLiteral("finans");
    for (const Mode& mode : modes)
        if (mode.prompt == text)
            return QStringLiteral("mod:") + mode.builtin.value_or(QStringLiteral("ozel"));
    if (presentation)
        return QStringLiteral("sunum");
    return files ? QStringLiteral("sohbet+dosya") : QStringLiteral("sohbet");
}

// The checks run in order, and each later one replaces the whole text, prefix included. The prefix
// goes in front, so the test for the stopped message can still look at the end.
QString Ask::failureText(const Brain::Failure& failure, Brain::Provider provider)
{
    QString text = failure.description();
    if (provider != Brain::Provider::zumbak)
        text = L("Olmadı: ", "Didn't work: ") + text;
    if (text.toLower().contains(QLatin1String("credit balance")))
        text = L("Anthropic hesabındaki kredi bitti. \\(host) adresinde Plans & Billing bölümünden kredi yükle; "
                 "yükleyince hemen çalışmaya devam ederim. Ayarlar'dan Ekonomik modeli seçersen kredi çok daha uzun "
                 "gider.",
                 "Your Anthropic account is out of credit. Top up under Plans & Billing at \\(host) and I'll carry on "
                 "right away. Picking Economy in Settings makes credit last much longer.",
                 {QString::fromLatin1(billingHost)});
    if (text.endsWith(QStringLiteral("Durdurdum.")) || text.endsWith(QStringLiteral("Stopped.")))
        text = L("Durdurdum. Yarım kalan bir şey varsa söyle, bakarım.",
                 "Stopped. If something was left half done, tell me and I'll look.");
    if (text.contains(QLatin1String("anthropic-workspace-id")))
        text = L("Olmadı: API anahtarın bir çalışma alanına (workspace) bağlı değil. Ayarlar'a girip Workspace ID "
                 "kutusuna çalışma alanının kimliğini yaz ya da Anthropic Console'da bir çalışma alanı seçerek yeni "
                 "bir anahtar oluştur.",
                 "Didn't work: your API key isn't tied to a workspace. Enter the Workspace ID in Settings, or create "
                 "a new key with a workspace selected in the Anthropic Console.");
    return text;
}

bool Ask::endsWithQuestion(const QString& answer)
{
    // Trimmed first, so a trailing line break doesn't hide the mark. A question followed by
    // another sentence doesn't count.
    return answer.trimmed().endsWith(u'?');
}

// Uses the first line that isn't blank. "## Summary:" becomes "Summary", while a line made only of
// such marks, or an answer with only blank lines, gives the fallback.
QString Ask::reportTitle(const QString& answer)
{
    const QString fallback = L("Nomlet'in cevabı", "Nomlet's answer");
    QString first;
    for (const QString& line : answer.split(u'\n')) {
        if (!Blanks::trim(line).isEmpty()) {
            first = line;
            break;
        }
    }
    // Measured before the marks are stripped, so leading # signs count towards the 69.
    if (Graphemes::count(first) > 69)
        return fallback;
    const QString title = Blanks::trim(first, u"#*: ");
    return title.isEmpty() ? fallback : title;
}

// Counts and cuts by graphemes, so an emoji or a letter with combining marks is not split. The
// dots come on top of kBubbleLength.
QString Ask::bubbleText(const QString& answer)
{
    if (Graphemes::count(answer) <= kBubbleLength)
        return answer;
    return Graphemes::left(answer, kBubbleLength) + QStringLiteral("...");
}
