/*
 * Turns file paths into short text for an AI request. name() and place() get the shown name from
 * the Privacy object, redact it and pass it through clean(). block() then wraps a list of names as
 * quoted strings between two marker lines; it does not clean them, so callers pass names that have
 * already been through name() or place().
 */
#include "desk/AiFileNames.h"

#include "platform/Paths.h"
#include "privacy/Privacy.h"

#include <QFileInfo>

#include <QJsonArray>
#include <QJsonDocument>

namespace AiFileNames {

QString clean(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const QChar::Category category = c.category();
        // A joiner inside an emoji stays; every other format character can
        // reorder or hide what the line says.
        const bool format = category == QChar::Other_Format && c.unicode() != 0x200D;
        if (category == QChar::Other_Control || format || category == QChar::Separator_Line
            || category == QChar::Separator_Paragraph)
            continue;
        out.append(c);
    }
    if (out.size() > kMaxLength) {
        // Keeps 119 units and adds the ellipsis as the 120th. If the cut would fall inside a
        // surrogate pair, the lone first half goes too, leaving 119 in all.
        qsizetype keep = kMaxLength - 1;
        if (out.at(keep - 1).isHighSurrogate())
            --keep;
        out = out.left(keep) + QChar(0x2026);
    }
    return out;
}

QString name(const QString& path, Privacy& shield)
{
    return clean(Privacy::redact(shield.displayName(path)));
}

QString place(const QString& path, Privacy& shield)
{
    if (shield.hiddenByName(path))
        return name(path, shield);
    QString folder = QFileInfo(path).path();
    const QString home = Paths::home();
    // The slash matters: with home "/home/u", the folder "/home/user2" must not turn into "~ser2".
    if (folder == home || folder.startsWith(home + '/'))
        folder = '~' + folder.mid(home.size());
    return clean(folder) + '/' + name(path, shield);
}

QString block(const QStringList& names)
{
    QStringList quoted;
    for (const QString& n : names) {
        // QJsonDocument takes only an array or object at its top, so the name travels in an array
        // of one for its quoting and escapes.
        QByteArray json = QJsonDocument(QJsonArray{n}).toJson(QJsonDocument::Compact);
        json = json.mid(1, json.size() - 2); // the string alone, without the brackets
        // Both replacements are JSON escapes, so a JSON reader still gets the original characters
        // back.
        json.replace("<", "\\u003c").replace(">", "\\u003e");
        quoted << QString::fromUtf8(json);
    }
    return "\n<dosya-adlari>\n" + quoted.join(QStringLiteral(", ")) + "\n</dosya-adlari>\n";
}

} // namespace AiFileNames
