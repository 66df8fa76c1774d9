#pragma once

#include <QString>

// One offline desk command that a spoken sentence can name. Only `convert`
// carries a text: the conversion key of the wanted format ("pdf", "jpg"…).
class VoiceCommand {
public:
    enum class Kind {
        convert,
        tidy,
        spitAll,
        spitLast,
        openBelly,
        merge,
        shrink,
        copyText,
        cutout,
        help,
        stopTalking,
        present,
        sweepDownloads,
        saveLayout,
        restoreLayout,
        focus,
        weeklyCard,
    };

    // A command without a text; `convert` wants convertTo().
    explicit VoiceCommand(Kind kind)
        : m_kind(kind)
    {
    }
    static VoiceCommand convertTo(const QString& key);

    Kind kind() const { return m_kind; }
    // The conversion key of `convert`; empty for every other command.
    QString key() const { return m_key; }

    // The case name, with the key for `convert`: tidy, convert("jpg").
    QString printed() const;

    bool operator==(const VoiceCommand& other) const = default;

private:
    Kind m_kind;
    QString m_key;
};
