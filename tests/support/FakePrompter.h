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
        if (a.checked)
            *a.checked = !a.checkbox.isEmpty() && !checks.isEmpty() && checks.takeFirst();
        return answers.isEmpty() ? 0 : answers.takeFirst();
    }

    std::optional<QString> chooseFolder(const QString& title, const QString&, const QString& accept) override
    {
        folderTitles.append(title);
        folderPrompts.append(accept);
        if (folders.isEmpty())
            return std::nullopt;
        return folders.takeFirst();
    }

    QStringList chooseFolders(const QString& message, const QString& prompt, const QString&) override
    {
        folderTitles.append(message);
        folderPrompts.append(prompt);
        return folderLists.isEmpty() ? QStringList{} : folderLists.takeFirst();
    }

    QStringList chooseFiles(const QString& prompt, const QString&) override
    {
        folderPrompts.append(prompt);
        return fileLists.isEmpty() ? QStringList{} : fileLists.takeFirst();
    }

    QList<Alert> alerts;
    QList<int> answers;        // button indexes to press, in order; 0 when empty
    QList<bool> checks;        // states to leave alert check boxes in, in order; off when empty
    QStringList folders;       // folders to choose; cancel when empty
    QList<QStringList> folderLists; // answers of chooseFolders, in order; cancel when empty
    QList<QStringList> fileLists;   // answers of chooseFiles, in order; cancel when empty
    QStringList folderTitles;
    QStringList folderPrompts;
};
