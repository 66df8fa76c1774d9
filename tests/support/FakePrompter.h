#pragma once

#include "platform/Prompter.h"

#include <QList>

// A scripted Prompter: records every alert and answers from a queue.
class FakePrompter : public Prompter {
public:
    bool available() const override { return true; }

    int alert(const Alert& a) override
    {
        alerts.append(a);
        return answers.isEmpty() ? 0 : answers.takeFirst();
    }

    std::optional<QString> chooseFolder(const QString& title, const QString&) override
    {
        folderTitles.append(title);
        if (folders.isEmpty())
            return std::nullopt;
        return folders.takeFirst();
    }

    QList<Alert> alerts;
    QList<int> answers;        // button indexes to press, in order; 0 when empty
    QStringList folders;       // folders to choose; cancel when empty
    QStringList folderTitles;
};
