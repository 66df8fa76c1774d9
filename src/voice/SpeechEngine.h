#pragma once

#include <QList>
#include <QObject>
#include <QString>

// A speech synthesiser as the monster's mouth needs it: the installed
// voices, one utterance at a time, a beat per spoken word and the end of
// speaking. The session's is SpeechQtEngine; tests hand in a recording fake.
class SpeechEngine : public QObject {
    Q_OBJECT
public:
    struct Voice {
        QString name;
        QString language; // a tag such as "en-US" or "tr"
    };
    struct Utterance {
        QString text;
        QString voice;    // a name from voices(); empty: `language` decides
        QString language; // the speech locale, "_" written "-"
        double pitch = 1.0; // multiples of the engine's own
        double rate = 1.0;
    };

    using QObject::QObject;
    ~SpeechEngine() override = default;

    // False when no speech service answers; nothing is spoken then.
    virtual bool available() const = 0;
    // In the engine's order, best first.
    virtual QList<Voice> voices() const = 0;
    virtual void say(const Utterance& utterance) = 0;
    // Stops at once, mid-word.
    virtual void stop() = 0;
    virtual bool speaking() const = 0;

signals:
    // A word is about to be heard.
    void word();
    // The utterance ended or was stopped.
    void finished();
};
