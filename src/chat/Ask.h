#pragma once

#include "ai/Brain.h"
#include "chat/AttachmentPayload.h"
#include "chat/LiveStatus.h"
#include "chat/Mode.h"
#include "platform/Setting.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

class Chat;
class Companion;
class Defaults;
class UsageStats;

// The one door to the chat engine: the chat panel, voice, modes, scheduled
// jobs, the routines, screenshots, the nudges and the finance brief all ask
// here. One request at a time: while one runs, the next is dropped. The
// request goes out as one user turn (live status, attachments' note, the
// words, a presentation note) with the system prompt; the answer comes back
// to the chat, to a report page when it is long, to speech and to the
// bubble. Main thread.
class Ask : public QObject {
    Q_OBJECT
public:
    // What every request is built from, read at the moment of asking.
    struct Sources {
        // The live-status block; its outside lines are marked as the
        // request goes out.
        std::function<LiveStatus::Block()> liveStatus{};
        std::function<QString()> systemPrompt{};
        // Reads the attached files off the main thread; `done` runs once,
        // on the main thread.
        std::function<void(const QList<QUrl>&, std::function<void(const AttachmentPayload&)> done)> attachments{};
        // The engine's conversation now holds text from outside the user:
        // one line saying what (OutsideContent).
        std::function<void(const QString& what)> outside{};
        // Writes and opens a report page; its result text begins with
        // "Rapor tarayıcıda" when the page was opened.
        std::function<QString(const QString& title, const QString& body)> openReport{};
        // The guided tour or a demo runs: slides are made without asking first.
        std::function<bool()> scripted{};
    };
    // What an answer does outside the chat; each may be left out.
    struct Effects {
        std::function<void()> stopSpeech{};
        std::function<void()> wake{};
        std::function<void()> happy{};
        std::function<void(const QString&)> speak{};
        // Closes the hub's panels once a tool's output is up (0.8 s later).
        std::function<void()> closePanels{};
        // The hub shows the chat page.
        std::function<bool()> chatShown{};
        // The answer's beginning above the monster.
        std::function<void(const QString&)> bubble{};
    };

    // Where asking is counted: the usage statistics and the companion's
    // tallies, handed over once their owners are known; absent, nothing counts.
    struct Tally {
        UsageStats* usage = nullptr;
        Companion* companion = nullptr;
    };
    void setTally(Tally tally) { m_tally = tally; }
    // Spoken answers belong to the voice module above the chat: it hands
    // over how to speak and how to stop, once it is there.
    void speakWith(std::function<void(const QString&)> speak, std::function<void()> stop)
    {
        m_effects.speak = std::move(speak);
        m_effects.stopSpeech = std::move(stop);
    }

    static constexpr const char* readAloudKey = "sesliOku";
    static constexpr const char* nameAskedKey = "adSoruldu";
    static constexpr Setting<bool> readAloud{readAloudKey, false};
    static constexpr Setting<bool> nameAsked{nameAskedKey, false};
    // Longer answers (in characters) open as a report page.
    static constexpr int kReportAfter = 900;
    // The bubble shows answers shorter than this whole.
    static constexpr int kBubbleLength = 110;

    Ask(Chat& chat, Brain& brain, Defaults& settings, Sources sources, Effects effects, QObject* parent = nullptr);

    // Sends one request; nothing at all while the chat is busy. `outside`:
    // one line saying what of the request came from outside the user (a
    // downloaded file's name for the AI to read), or empty.
    void ask(const QString& text, const QString& outside = {});
    // Stops the request: the reading of its attachments, or the engine.
    void stop();
    // The engine is about to run `tool`: the progress line, the output flag.
    void toolRan(const QString& tool);

    // The current request folded; the output tools read the user's own words.
    QString lastRequest() const { return m_lastRequest; }
    bool outputMade() const { return m_outputMade; }
    bool slideFollowUp() const { return m_slideFollowUp; }
    // The request came by voice; the answer is spoken.
    bool replyByVoice = false;
    // Runs once after the next answer (the tour, a demo).
    std::function<void()> onAnswer;

signals:
    // The words of a request, once it went to the engine (its conversation
    // is the engine's current one).
    void asked(const QString& words);

public:

    // ---- the rules, for the tests -----------------------------------------

    static bool presentationWanted(const QString& folded, bool followUp);
    // Slides for whom and how long were not said: ask that once first.
    static bool asksFirst(const QString& folded, bool followUp, bool scripted);
    static QString presentationNote(const QString& folded, bool askFirst);
    // The tag the built-in service sees, from the words as given.
    static QString featureTag(const QString& text, bool files, bool presentation, const QList<Mode>& modes);
    // The words of a failure for the chat.
    static QString failureText(const Brain::Failure& failure, Brain::Provider provider);
    static bool endsWithQuestion(const QString& answer);
    // The page's title from the answer's first line that holds something.
    static QString reportTitle(const QString& answer);
    static QString bubbleText(const QString& answer);
    // The billing console named in the out-of-credit message.
    static constexpr const char* billingHost = "console.anthropic.com";

private:
    void send(const QString& text, const QString& outside, const QList<QUrl>& files, const AttachmentPayload& payload);
    void answered(const Brain::Answer& answer, bool presentation);
    void succeeded(QString text, bool presentation);

    Chat& m_chat;
    Brain& m_brain;
    Defaults& m_settings;
    Sources m_sources;
    Effects m_effects;
    Tally m_tally;
    QString m_lastRequest;
    bool m_outputMade = false;
    bool m_slideFollowUp = false;
    // The attachments' reading under way, if any; a stop makes its result
    // come to nothing.
    quint64 m_reading = 0;
    bool m_readingNow = false;
};
