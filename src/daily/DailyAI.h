#pragma once

#include <QString>

// What daily life asks of the AI: the scheduled jobs and the daily summary.
// The chat implements it and publishes it; while nobody has, a job waits and
// the summary is not offered. Whether the monster may step in is the frame's
// busy registry.
class DailyAI {
public:
    virtual ~DailyAI() = default;
    virtual bool ready() const = 0;
    // Files attached or text typed in the chat, which a job must not overrun.
    virtual bool chatPending() const = 0;
    virtual void ask(const QString& message) = 0;
    // A line for the AI log.
    virtual void log(const QString& line) = 0;
};
