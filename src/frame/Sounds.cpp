/*
 * Plays short sounds by name. play checks the setting and reports the file, while start picks the
 * source: the program's own file through a QSoundEffect kept for each path, or a sound-theme file
 * through one shared media player. Without an output device the file that would have played is
 * still returned and onPlay is still told, but no effect or player is created.
 */
#include "Sounds.h"

#include "LaunchDefaults.h"

#include "platform/Defaults.h"
#include "platform/Paths.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QSoundEffect>
#include <QUrl>

Sounds::Sounds(Defaults& defaults, QString folder, QObject* parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_folder(folder.isEmpty() ? Paths::resourceDir() + "/sesler" : folder)
{
}

Sounds::~Sounds() = default;

const QHash<QString, QString>& Sounds::ownSounds()
{
    static const QHash<QString, QString> table = {
        {"Pop", "gulp"}, {"Frog", "burp"}, {"Bottle", "spit"}, {"Purr", "giggle"}, {"Bubble", "pop"},
        {"Tink", "tink"}, // the freedesktop sound theme has none
    };
    return table;
}

QString Sounds::themeFile(const QString& name)
{
    const QString lower = name.toLower();
    for (const QString& dir : {QStringLiteral("/usr/share/sounds/freedesktop/stereo")})
        for (const QString& ext : {QStringLiteral("oga"), QStringLiteral("ogg"), QStringLiteral("wav")}) {
            // Tried in this order: Frog gives frog.oga, then frog.ogg, then frog.wav.
            const QString file = QStringLiteral("%1/%2.%3").arg(dir, lower, ext);
            if (QFileInfo(file).isFile())
                return file;
        }
    return {};
}

QString Sounds::play(const QString& name)
{
    if (!LaunchDefaults::sound.read(m_defaults))
        return {};
    const QString file = start(name);
    if (!file.isEmpty() && onPlay)
        onPlay(file);
    return file;
}

QString Sounds::start(const QString& name)
{
    const auto own = ownSounds().constFind(name);
    if (own != ownSounds().constEnd()) {
        const QString file = m_folder + '/' + *own + ".wav";
        if (silent() && QFileInfo(file).isFile())
            return file;
        if (QSoundEffect* cached = m_soundCache.value(file)) {
            // The same effect again cuts the running one off and starts over.
            cached->stop();
            cached->play();
            return file;
        }
        // A missing own file is not an error: the name goes on to the theme lookup below.
        if (QFileInfo(file).isFile()) {
            auto* effect = new QSoundEffect(this);
            effect->setSource(QUrl::fromLocalFile(file));
            effect->setVolume(0.6f);
            m_soundCache.insert(file, effect);
            effect->play();
            return file;
        }
    }
    // Unlike the other own sounds, this one has no theme fallback and stays quiet when its file is
    // missing.
    if (name == QLatin1String("Bubble"))
        return {};
    const QString file = themeFile(name);
    if (file.isEmpty() || silent())
        return file;
    // Made at the first theme sound and reused, so a new theme sound cuts off the one before,
    // while different own sounds can overlap.
    if (!m_player) {
        m_player = new QMediaPlayer(this);
        m_output = new QAudioOutput(this);
        m_output->setVolume(0.6f);
        m_player->setAudioOutput(m_output);
    }
    m_player->stop();
    m_player->setSource(QUrl::fromLocalFile(file));
    m_player->play();
    return file;
}

bool Sounds::silent()
{
    // Asked once and kept, so the log line appears at most once per object and a device added
    // later changes nothing.
    if (!m_silent) {
        m_silent = QMediaDevices::audioOutputs().isEmpty();
        if (*m_silent)
            qInfo("Sounds: no audio output device; sounds are skipped.");
    }
    return *m_silent;
}
