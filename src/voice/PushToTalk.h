#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class Defaults;
class Recogniser;

// Hold to talk: while the key or the mouse is held the monster listens and
// shows what it hears; on release the sentence goes on to `handle`. What it
// needs of the module arrives as hooks, so that it runs without a window.
class PushToTalk : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<void(const QString& text, double seconds)> say;
        std::function<void()> hideBubble;
        std::function<void(const QString& sound)> play;
        // Wakes the monster and closes its mouth.
        std::function<void()> wake;
        std::function<void()> stopSpeaking;
        std::function<bool()> chatBusy;
        // The monster is hidden while a video plays.
        std::function<bool()> invisible;
        std::function<void()> becomeVisible;
        // Speech bubbles are on.
        std::function<bool()> bubbles;
        // The interface language (a Lang code).
        std::function<QString()> language;
        std::function<bool(const QString& language)> available;
        // What keeps the microphone from being heard ("" when one is there);
        // unset: not asked.
        std::function<QString()> microphone;
        std::function<void(const QString& sentence)> handle;
        // Runs `fn` after `ms` on the main thread.
        std::function<void(int ms, std::function<void()> fn)> later;
        // The program's settings, for the monster's name; none: the product's.
        const Defaults* settings = nullptr;
    };

    // Without a listener a press only says when the language has no model;
    // `listen` hands it the recogniser once one is made.
    explicit PushToTalk(Hooks hooks, QObject* parent = nullptr);
    PushToTalk(Recogniser& listener, Hooks hooks, QObject* parent = nullptr);
    void listen(Recogniser& listener);

    void startPushToTalk();
    void endPushToTalk();

    // The heard sentence without the monster's name and the come-back words,
    // lower case and folded.
    static QString withoutName(const QString& text, const QString& monsterName);

    // The latest transcription of the current run.
    QString heard() const { return m_heard; }
    // A run is under way: the key is held, or its sentence is being decoded.
    bool active() const;

private:
    void finished(const QString& sentence);

    QPointer<Recogniser> m_listener;
    Hooks m_hooks;
    QString m_heard;
    // Pressed and not yet released: listening, or about to.
    bool m_holding = false;
    // A release is waiting for the final sentence.
    bool m_releasing = false;
    QString m_toldUnavailable;
};
