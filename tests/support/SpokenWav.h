#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// espeak-ng's `voice` (US English unless given) saying `sentence` into a WAV
// file in `dir`; empty when espeak-ng could not.
inline QString spokenWav(const QTemporaryDir& dir, const QString& sentence,
                         const QString& voice = QStringLiteral("en-us"))
{
    static int n = 0;
    const QString path = dir.filePath(QStringLiteral("said-%1.wav").arg(++n));
    QProcess espeak;
    espeak.start(QStringLiteral("espeak-ng"), {"-v", voice, "-w", path, sentence});
    if (!espeak.waitForFinished(20000) || espeak.exitStatus() != QProcess::NormalExit || espeak.exitCode() != 0)
        return {};
    return path;
}
