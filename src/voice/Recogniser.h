#pragma once

#include <QObject>
#include <QString>

// Listening for one spoken sentence at a time. A run: start() asks for it
// (it begins once the recogniser and the microphone are ready, unless stop()
// came first), text() reports the best transcription while audio arrives,
// finish() closes the microphone and delivers the final sentence through
// phraseRecognised(); stop() drops the run without a result. A run that
// ends by itself (the microphone failed) reports problem() and interrupted().
class Recogniser : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // What a run listens for: the desk commands (their grammar wins when it
    // heard one), or free speech to be written down.
    enum class Words { commands, prose };

    // A speech model for `language` (a Lang code) is installed.
    static bool available(const QString& language);

    // The microphone is open and recognition runs.
    virtual bool listening() const = 0;
    // A run is asked for or listening: whoever else would listen waits.
    virtual bool busy() const { return listening(); }
    virtual void start(Words words) = 0;
    virtual void finish() = 0;
    virtual void stop() = 0;

signals:
    void listeningChanged(bool listening);
    void text(const QString& best);
    // The final sentence of a finished run; empty when nothing was heard.
    void phraseRecognised(const QString& sentence);
    void problem(const QString& text);
    void interrupted();
};
