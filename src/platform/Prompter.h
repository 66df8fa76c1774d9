#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Modal questions to the user: alerts and folder choice. The widget
// implementation lives in the views library; tests script a fake.
class Prompter {
public:
    struct Alert {
        enum class Style { Informational, Warning, Critical };
        QString message;
        QString informative;
        QStringList buttons; // in the order given; the first is the default
        Style style = Style::Informational;
        int escape = -1; // the button Esc presses; -1: none, unless there is only one
        QString detail = {};   // read-only text in a small scrolling box below (a log to look over)
        QString checkbox = {}; // a check box's title, none when empty
        bool* checked = nullptr; // receives the check box's state when the alert ends
        QString picture = {};    // a picture file shown in the alert, scaled into 420 by 262
    };

    virtual ~Prompter() = default;

    // False where no dialog can be shown (no display).
    virtual bool available() const = 0;

    // Runs the alert modally; returns the index of the button pressed, or -1
    // when it was dismissed without one.
    virtual int alert(const Alert& alert) = 0;

    // Asks for a folder; `accept` names the confirming button. Nothing when
    // cancelled.
    virtual std::optional<QString> chooseFolder(const QString& title, const QString& startDir,
                                                const QString& accept) = 0;

    // Asks for one or more folders; `prompt` names the confirming button.
    // Empty when cancelled.
    virtual QStringList chooseFolders(const QString& message, const QString& prompt, const QString& startDir) = 0;

    // Asks for one or more files (no folders); `prompt` names the confirming
    // button. Empty when cancelled.
    virtual QStringList chooseFiles(const QString& prompt, const QString& startDir) = 0;
};

// The two-step "are you sure": `second` is shown only when the user went on
// past `first`, and only going on past both gives true. Going on is each
// alert's second button; the first, or dismissing, stops.
inline bool confirmTwice(Prompter& prompter, const Prompter::Alert& first, const Prompter::Alert& second)
{
    return prompter.alert(first) == 1 && prompter.alert(second) == 1;
}
