#pragma once

#include "voice/Recogniser.h"

#include <QList>

// A recogniser driven by the test: it begins listening only when told, and
// records what each run listened for.
class FakeRecogniser : public Recogniser {
public:
    bool listening() const override { return m_listening; }
    bool busy() const override { return wanted || m_listening; }
    void start(Words words) override
    {
        ++starts;
        runs << words;
        wanted = true;
    }
    void finish() override
    {
        ++finishes;
        wanted = false;
        setListening(false);
    }
    void stop() override
    {
        ++stops;
        wanted = false;
        setListening(false);
    }

    // The recogniser and the microphone are ready.
    void ready()
    {
        if (wanted)
            setListening(true);
    }
    // Recognition ended by itself (the microphone went away).
    void breakOff()
    {
        setListening(false);
        emit problem("gone");
        emit interrupted();
    }

    int starts = 0;
    int finishes = 0;
    int stops = 0;
    bool wanted = false;
    QList<Words> runs;

private:
    void setListening(bool on)
    {
        if (m_listening == on)
            return;
        m_listening = on;
        emit listeningChanged(on);
    }

    bool m_listening = false;
};
