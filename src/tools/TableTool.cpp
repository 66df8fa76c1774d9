/*
 * Turns the AI's JSON table into workbook sheets, writes them to the desktop folder and returns
 * the answer text. Every cell passes through text on the way, so the number formatting here
 * decides what the writer reads back.
 */
#include "tools/TableTool.h"

#include "base/Lang.h"
#include "documents/Slides.h"

#include <QJsonArray>
#include <QLocale>
#include <QRegularExpression>

namespace {

// A JSON number in its shortest exact form. "1.234" would read as a
// thousands group in a Turkish interface, so such a fraction gets a
// trailing zero, which keeps its value and its decimal point.
QString numberText(double value)
{
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    // One to three digits, a point and exactly three digits: 1.234 becomes 1.2340 and 12.345
    // becomes 12.3450, while 0.5 and 1234.567 stay as they are.
    static const QRegularExpression thousandsLike(QStringLiteral("^-?[0-9]{1,3}\\.[0-9]{3}$"));
    if (thousandsLike.match(text).hasMatch())
        text += u'0';
    return text;
}

QString cellText(const QJsonValue& cell)
{
    if (cell.isString())
        return cell.toString();
    if (cell.isDouble())
        return numberText(cell.toDouble());
    if (cell.isBool())
        return cell.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    // Null, a list or an object leaves an empty cell, so the cells after it keep their columns.
    return {};
}

} // namespace

QList<Xlsx::Sheet> TableTool::sheets(const QJsonObject& arguments)
{
    QList<Xlsx::Sheet> result;
    for (const QJsonValue& item : arguments.value(QStringLiteral("sayfalar")).toArray()) {
        if (!item.isObject())
            continue;
        const QJsonObject object = item.toObject();
        const QJsonValue name = object.value(QStringLiteral("ad"));
        Xlsx::Sheet sheet{name.isString() ? name.toString() : QString(), {}};
        for (const QJsonValue& row : object.value(QStringLiteral("satirlar")).toArray()) {
            QStringList cells;
            for (const QJsonValue& cell : row.toArray())
                cells << cellText(cell);
            // A row that is not a list has no cells but is still added, so the rows below keep
            // their places.
            sheet.rows << cells;
        }
        if (!sheet.rows.isEmpty())
            result << sheet;
    }
    return result;
}

QString TableTool::answer(const QJsonObject& arguments, const QString& desktop, Opener* opener)
{
    const QList<Xlsx::Sheet> wanted = sheets(arguments);
    if (wanted.isEmpty())
        return QStringLiteral("En az bir sayfa ve satır gerekli.");
    const QJsonValue name = arguments.value(QStringLiteral("ad"));
    const QString stem = Slides::safeStem(name.isString() ? name.toString() : QString(), L("Tablo", "Table"));
    const Result<QString> written = Xlsx::write(wanted, desktop, stem);
    if (!written.ok())
        return QStringLiteral("Tablo oluşturulamadı: ") + written.error();
    // Only a JSON false keeps the file closed. A missing key is undefined, which differs from
    // false, so the table opens; so does the text "false".
    const bool open = arguments.value(QStringLiteral("ac")) != QJsonValue(false);
    return Slides::created(written.value(), open, opener);
}
