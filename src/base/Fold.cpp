/*
 * Folds text in steps: Turkish capitals, lower case, decomposition, then a filter over the
 * characters.
 */
#include "base/Fold.h"

QString fold(const QString& text)
{
    QString lowered = text;
    lowered.replace(QChar(0x0130), QChar('i')).replace(QChar('I'), QChar(0x0131));
    const QString decomposed = lowered.toLower().normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        // Decomposition has split "ç" into "c" and a cedilla mark, so dropping marks leaves the
        // bare letter.
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        if (c == QChar(0x0131))
            out.append(QChar('i'));
        else if (c == QChar(0x2019))
            out.append(QChar('\''));
        else
            out.append(c);
    }
    return out;
}
