#pragma once

#include "platform/Prompter.h"
#include "privacy/BrainOutput.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class DiskScanner;

// The tools that look at the screen (after the user agreed twice, with the
// privacy shield's look in between), quote prices and run the free-up-space
// scan. Main thread only.
class ScreenTools {
public:
    struct Hands {
        Prompter* prompter = nullptr;
        // Brings the program to the front before a question.
        std::function<void()> raise;
        std::function<void()> closePanel;
        // Saves the screen as a PNG at a new path, then says whether it could,
        // once, later, on the main thread.
        std::function<void(const QString& path, std::function<void(bool saved)> done)> grab;
        // The shield is on, and what it finds private in a file.
        std::function<bool()> shieldOn;
        std::function<std::optional<QString>(const QString& path)> contentReason;
        // Prices of the symbols as a text for the model, on the main thread.
        std::function<void(const QStringList& symbols, std::function<void(const QString&)> done)> quotes;
        DiskScanner* disk = nullptr;
        // Runs `work` after `ms` on the main thread.
        std::function<void(int ms, std::function<void()> work)> later;
    };
    using Reply = std::function<void(const BrainOutput&)>;

    static constexpr int kLongestSide = 1800;
    static constexpr int kCaptureDelayMs = 600;

    explicit ScreenTools(Hands hands);

    void lookAtScreen(Reply reply);
    void prices(const QJsonObject& arguments, Reply reply);
    void scanDisk(Reply reply);


private:
    Hands m_hands;
};
