#pragma once

#include "convert/Converter.h"
#include "voice/VoiceCommand.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// What one heard sentence does: a care answer first, then an offline desk
// command of the grammar, and only then the AI (or a short help). Every
// reply is shown above the monster and spoken. The hands are the running
// program's; each may be left out.
class VoiceDispatch : public QObject {
    Q_OBJECT
public:
    struct Hands {
        std::function<void()> happy;
        // The care check-ins' reply when the sentence was about water, lunch or a rest.
        std::function<std::optional<QString>(const QString&)> care;
        std::function<void(const QString& key)> count;
        // The bubble above the monster for `seconds`.
        std::function<void(const QString& text, double seconds)> say;
        std::function<void(const QString& text)> speak;
        // Speech stopped at once and the bubble hidden.
        std::function<void()> hush;
        // A named action of the program.
        std::function<void(const QString& action)> run;
        // The monster hides while a video plays.
        std::function<bool()> invisible;
        // The Desktop's items, paths.
        std::function<QStringList()> desktopItems;
        // The files of the newest eating still in the belly, where they are now.
        std::function<QStringList()> lastMeal;
        std::function<void(const QStringList& files, const Converter::Target& target)> convert;
        // The chat engine can answer; the sentence goes to it, its answer spoken.
        std::function<bool()> aiReady;
        std::function<void(const QString& sentence)> askByVoice;
        // The on-device model can answer; `done` gets its answer or nothing.
        std::function<bool()> localReady;
        std::function<void(const QString& sentence, std::function<void(std::optional<QString>)> done)> askLocal;
        bool ai = false; // the program's AI switch
    };

    explicit VoiceDispatch(Hands hands, QObject* parent = nullptr);

    // Acts on one sentence as heard. Main thread.
    void dispatch(const QString& phrase);

    // The files a file command works on: the Desktop's screenshots in name
    // order when the sentence speaks of screenshots, else the last meal.
    QStringList voiceTargets(const QString& phrase) const;

    // The help line for a sentence nobody understood.
    static QString notUnderstood();
    static QString helpText();

private:
    void act(const VoiceCommand& command, const QString& phrase);
    void fileCommand(const VoiceCommand& command, const QString& phrase);
    void askSomeone(const QString& phrase);
    // Shown for `seconds` and spoken.
    void reply(const QString& text, double seconds);
    void run(const char* action);

    Hands m_hands;
};
