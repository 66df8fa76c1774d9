#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class Defaults;
class QSoundEffect;
class QMediaPlayer;
class QAudioOutput;

// The frame's sound effects. "Pop", "Frog", "Bottle", "Purr", "Bubble" and
// "Tink" are the program's own files; any other name is looked up in the
// freedesktop sound theme. Nothing plays while the setting "ses" is off.
class Sounds : public QObject {
    Q_OBJECT
public:
    // `folder` holds the own files (default: the resources' "sesler").
    explicit Sounds(Defaults& defaults, QString folder = {}, QObject* parent = nullptr);
    ~Sounds() override;

    // Name passed to play → own file name (without extension).
    static const QHash<QString, QString>& ownSounds();
    static QString themeFile(const QString& name);

    // The file that was started, empty when nothing plays.
    QString play(const QString& name);

    // Told every file that starts (tests, diagnostics).
    std::function<void(const QString& file)> onPlay;

private:
    // Starts the sound; the file it played, or empty.
    QString start(const QString& name);

    Defaults& m_defaults;
    QString m_folder;
    QHash<QString, QSoundEffect*> m_soundCache;
    QMediaPlayer* m_player = nullptr;
    QAudioOutput* m_output = nullptr;
    // Without an output device nothing is played; said once in the log.
    bool silent();
    std::optional<bool> m_silent;
};
