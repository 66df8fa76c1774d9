#pragma once

#include "platform/Prompter.h"

class QMessageBox;

// Alerts and folder choice through QMessageBox and QFileDialog.
class WidgetPrompter : public Prompter {
public:
    bool available() const override;
    int alert(const Alert& alert) override;
    std::optional<QString> chooseFolder(const QString& title, const QString& startDir,
                                        const QString& accept) override;

    // Alerts carry the program's name as their title.
    static constexpr const char* kTitle = "Nomlet";
    // Wide enough that two sentences of explanation stay a short paragraph.
    static constexpr int kTextWidth = 380;
    QStringList chooseFolders(const QString& message, const QString& prompt, const QString& startDir) override;
    QStringList chooseFiles(const QString& prompt, const QString& startDir) override;

    // The box of an alert's detail text.
    static constexpr int kDetailWidth = 460;
    static constexpr int kDetailHeight = 180;
    static constexpr int kDetailFontPt = 10;

private:
    static void addDetail(QMessageBox& box, const QString& text);
};
