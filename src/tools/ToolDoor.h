#pragma once

#include "ai/Brain.h"
#include "tools/ToolNames.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <functional>

class OutsideContent;

// What the modules above the tools reach of them: the chat installs the
// report page, the live status, the mode saver and its request, and marks
// outside text; the voice lists the Desktop. The tools' module implements it.
class ToolDoor {
public:
    virtual ~ToolDoor() = default;
    // The catalogues made from now on answer the entry `name` with `work`.
    virtual void answer(ToolName name, std::function<QString(const QJsonObject&)> work) = 0;
    // The same for work that answers later, through `reply`, once.
    virtual void answerLater(ToolName name, std::function<void(const QJsonObject&, Brain::Reply)> work) = 0;
    // Where the tools read the user's own words of the current request.
    virtual void readRequestWith(std::function<QString()> request) = 0;
    // The user's own words of a request to the chat engine.
    virtual void heard(const QString& words) = 0;
    // How the mode tool saves a one-click mode.
    virtual void saveModesWith(std::function<void(const QString& name, const QString& prompt)> add) = 0;
    // The Desktop's items, newest first.
    virtual QStringList desktopItems() const = 0;
    // What text from outside the user an engine's conversation holds.
    virtual OutsideContent& outsideOf(const Brain& engine) = 0;
};
