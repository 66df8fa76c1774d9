#pragma once

#include "voice/SpeechEngine.h"

#include <QList>
#include <QString>
#include <QStringList>

// A speech engine that speaks nothing: it records what it was asked, in
// order ("say: …", "stop"), and lets the test play the words and the end.
class FakeSpeechEngine : public SpeechEngine {
public:
    bool up = true;
    QList<Voice> installed;
    QList<Utterance> spoken;
    QStringList calls;
    bool talking = false;

    bool available() const override { return up; }
    QList<Voice> voices() const override { return installed; }
    void say(const Utterance& utterance) override
    {
        spoken.append(utterance);
        calls.append("say: " + utterance.text);
        talking = true;
    }
    void stop() override
    {
        calls.append("stop");
        if (talking) {
            talking = false;
            emit finished();
        }
    }
    bool speaking() const override { return talking; }

    void speakWord() { emit word(); }
    void end()
    {
        talking = false;
        emit finished();
    }
    QStringList texts() const
    {
        QStringList out;
        for (const Utterance& u : spoken)
            out.append(u.text);
        return out;
    }
};
