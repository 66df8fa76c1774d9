#pragma once

#include "platform/Prompter.h"

// Alerts and folder choice through QMessageBox and QFileDialog.
class WidgetPrompter : public Prompter {
public:
    bool available() const override;
    int alert(const Alert& alert) override;
    std::optional<QString> chooseFolder(const QString& title, const QString& startDir) override;
    QStringList chooseFolders(const QString& message, const QString& prompt, const QString& startDir) override;
};
