/*
 * Turns tables of text into an xlsx package. package() limits the sheets, settles their names and
 * writes the fixed parts plus one worksheet for each; write() stores the outcome in a folder.
 * sheetXML() decides for each cell whether it is a formula, a number or text, with cleanFormula()
 * and parseNumber() as judges; what they refuse stays text, so no input is lost to a failed
 * reading. The parts refer to each other by number (styles, relations, sheets), so those numbers
 * must change together.
 */
#include "Xlsx.h"

#include "OfficePackage.h"
#include "Slides.h"
#include "XlsxFunctions.h"
#include "base/Lang.h"

#include <QSet>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// Opens every XML part written here. It names UTF-8, which package() honours by converting each
// part with toUtf8(). Being a plain pointer, it must become a QString before another literal can
// be added to it.
const char* kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
const QString kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
// Serves twice: as the namespace behind the "r:" prefix, and as the beginning of relation types
// such as ".../worksheet".
const QString kRelations = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// Cell styles of the fixed styles part, by index.
enum Style {
    // Each value is the position of an entry in the cellXfs list of stylesXML(), so a new style
    // goes to the end of both. Values must stay below 10, because sheetXML() writes them as a
    // single digit.
    kText = 0,
    kHeader = 1,
    kPercent = 2,
    kWhole = 3,
    kHeaderRight = 4,
    kTotalText = 5,
    kTotalWhole = 6,
    kDecimal = 7,
    kTotalDecimal = 8,
};

QString esc(const QString& text)
{
    return Slides::xml(text);
}

bool spaceOrTab(QChar c)
{
    return c == ' ' || c == '\t';
}

// Line breaks are dropped only at the edges of a cell; those inside its text are kept.
bool blankInCell(QChar c)
{
    return spaceOrTab(c) || c == '\n' || c == '\r';
}

// Moves in from both ends. If everything is blank, `start` meets `end`, the second loop does not
// run and the result is empty. Unlike QString::trimmed(), it removes only what `blank` names, so a
// no-break space stays.
template <typename Blank>
QString trim(const QString& text, Blank blank)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && blank(text.at(start)))
        ++start;
    while (end > start && blank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

QString trimSpacesTabs(const QString& text)
{
    return trim(text, spaceOrTab);
}

// The whole first cell must be one of the words, in any letter case: "Toplam" marks a total row,
// "Toplam gelir" does not.
bool isTotalRow(const QStringList& row)
{
    static const QSet<QString> words = {"toplam", "total", "genel toplam", "grand total", "summe",
                                        "gesamt", "totale", "totaal", "итого",       "合计",
                                        "合計",   "합계",  "المجموع"};
    return !row.isEmpty() && words.contains(row.first().trimmed().toLower());
}

// Reads a number as people type it: takes off the percent sign and currency, checks what is left,
// then settles which mark is the decimal one. "1.234,50 ₺" loses the currency, then the dot, and
// its comma becomes a point: 1234.5. Anything doubtful returns nothing and so stays text.
std::optional<Xlsx::Number> parseNumber(const QString& input, bool english)
{
    QString text = trimSpacesTabs(input);
    if (text.isEmpty() || text.size() > 24)
        return std::nullopt;
    bool percent = false;
    // One sign is accepted, in front as in "%50" or behind as in "50%"; a second one fails the
    // digit check below.
    if (text.startsWith('%')) {
        text.remove(0, 1);
        percent = true;
    } else if (text.endsWith('%')) {
        text.chop(1);
        percent = true;
    }
    static const QStringList currencies = {"€", "$", "£", "₺", "TL", "EUR", "USD"};
    for (const QString& currency : currencies)
        text.remove(currency);
    // Trimmed again because a removed currency leaves its blank behind: "12 TL" is "12 " at this
    // point.
    text = trimSpacesTabs(text);

    // ^-?[0-9][0-9.,]*$ with fewer than 16 digits.
    qsizetype i = text.startsWith('-') ? 1 : 0;
    // isDigit is also true for digits of other scripts; the comparison with '9' leaves 0 to 9. A
    // lone "-" ends here as well, since nothing follows it.
    if (i >= text.size() || !text.at(i).isDigit() || text.at(i).unicode() > '9')
        return std::nullopt;
    int digits = 0;
    bool hasComma = false;
    int dots = 0;
    for (qsizetype k = i; k < text.size(); ++k) {
        const char16_t c = text.at(k).unicode();
        if (c >= '0' && c <= '9')
            ++digits;
        else if (c == ',')
            hasComma = true;
        else if (c == '.')
            ++dots;
        else
            return std::nullopt;
    }
    // A double, like a spreadsheet cell, holds 15 decimal digits faithfully. A longer number, such
    // as a card number, would come back altered, so it remains text.
    if (digits >= 16)
        return std::nullopt;
    // "007" and account numbers with a leading zero stay text.
    if (text.size() > 1 && text.at(0) == '0' && text.at(1) != ',' && text.at(1) != '.')
        return std::nullopt;

    // "1.234" is a thousand outside English.
    if (!english && !hasComma && dots == 1) {
        // `before` counts the digits ahead of the dot without the minus sign. "12.345" has two and
        // then three behind, so it becomes 12345; "1234.567" has four ahead, which no grouping
        // gives, and keeps its decimals.
        const qsizetype dot = text.indexOf('.');
        const qsizetype before = dot - i;
        if (before >= 1 && before <= 3 && text.size() - dot - 1 == 3)
            text.remove(dot, 1);
    }

    if (hasComma && text.contains('.')) {
        // With both marks present the later one is the decimal mark: "1.234,5" and "1,234.5" both
        // give 1234.5.
        if (text.lastIndexOf('.') < text.lastIndexOf(',')) {
            text.remove('.');
            text.replace(',', '.');
        } else {
            text.remove(',');
        }
    } else if (hasComma) {
        // Only commas are left to judge. "12,5" becomes 12.5, while "1,234" and "1,234,567" are
        // read as grouped thousands.
        const QStringList pieces = text.split(',', Qt::SkipEmptyParts);
        if (pieces.size() == 2 && pieces.at(1).size() == 3)
            text.remove(',');
        else if (pieces.size() == 2)
            text.replace(',', '.');
        else
            text.remove(',');
    } else if (text.count('.') > 1) {
        // Several dots and no comma can only be grouping: "1.234.567" gives 1234567.
        text.remove('.');
    }

    bool ok = false;
    double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    // The cell stores the fraction and the percent style multiplies it for display: "50%" is kept
    // as 0.5 with the flag set.
    if (percent)
        value /= 100;
    return Xlsx::Number{value, percent};
}

// The shortest decimal text that reads back as the same double; whole
// values keep a ".0".
QString numberText(double value)
{
    // Fixed notation avoids exponents, and 400 characters hold any finite double in it: 5e-324,
    // among the longest, takes 326.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    QString text = QString::fromLatin1(buffer, result.ptr - buffer);
    if (!text.contains('.'))
        text += ".0";
    return text;
}

// Percentages are left out because they have a style of their own; 12.5% is stored as 0.125 and
// would otherwise give the column's formulas two decimals.
bool fractional(const Xlsx::Number& n)
{
    return !n.percent && n.value != std::round(n.value);
}

// Works in passes: read all cells, learn what each column holds, then write. The order matters,
// because a formula's number format and a heading's alignment depend on cells further down the
// column.
QString sheetXML(const QList<QStringList>& rows, bool english)
{
    // Starts at 1 so that a table without cells still has a column to name in its range, "A1:A1".
    qsizetype columns = 1;
    for (const QStringList& row : rows)
        columns = std::max(columns, row.size());
    QList<double> widths(columns, 8.0);

    // Each cell read once: its text, and its number outside the header row.
    struct Cell {
        QString text;
        std::optional<Xlsx::Number> number;
    };
    QList<QList<Cell>> cells(rows.size());
    for (qsizetype r = 0; r < rows.size(); ++r) {
        cells[r].reserve(rows.at(r).size());
        for (const QString& given : rows.at(r)) {
            Cell cell{trim(given, blankInCell), std::nullopt};
            // A heading such as "2024" stays text. A formula has no number either, so one that is
            // refused later ends up as text.
            if (r > 0 && !cell.text.startsWith('='))
                cell.number = parseNumber(cell.text, english);
            cells[r].append(std::move(cell));
        }
    }

    // What the rows below the header hold, per column.
    QList<bool> numeric(columns, false);
    QList<bool> decimals(columns, false);
    for (qsizetype r = 1; r < rows.size(); ++r) {
        for (qsizetype c = 0; c < cells.at(r).size(); ++c) {
            const Cell& cell = cells.at(r).at(c);
            // A formula counts as a number here, since its result is not known while writing.
            // `numeric` aligns the heading, `decimals` chooses the format of the column's
            // formulas.
            if (cell.text.startsWith('=') || cell.number)
                numeric[c] = true;
            if (cell.number && fractional(*cell.number))
                decimals[c] = true;
        }
    }

    QString data;
    // A rough guess of 48 characters a cell; it only saves regrowing the string.
    data.reserve(rows.size() * columns * 48);
    // Leaves the tag open, so the caller can close it or first add the type attribute that text
    // cells need.
    const auto open = [&data](const QString& ref, int style) {
        data += QLatin1String("<c r=\"") + ref + QLatin1String("\" s=\"") + QChar(u'0' + style) + QLatin1Char('"');
    };
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const bool header = r == 0;
        const bool total = !header && isTotalRow(rows.at(r));
        const QString rowNumber = QString::number(r + 1);
        data += QLatin1String("<row r=\"") + rowNumber + QLatin1String("\">");
        for (qsizetype c = 0; c < cells.at(r).size(); ++c) {
            const Cell& cell = cells.at(r).at(c);
            // Measured in characters and held between 8 and 60: a text of 20 gives 20 * 1.15 + 2 =
            // 25. The widths are written later, once every row has been seen.
            widths[c] = std::min(60.0, std::max(widths[c], cell.text.size() * 1.15 + 2));
            // An empty cell needs no element, because each written cell names its own place.
            if (cell.text.isEmpty())
                continue;
            const QString ref = Xlsx::column(int(c)) + rowNumber;
            if (cell.text.size() > 1 && cell.text.startsWith('=')) {
                if (const auto formula = Xlsx::cleanFormula(cell.text.mid(1))) {
                    // The result's size is unknown, so the format follows the column: one
                    // fractional number in it gives its formulas two decimals.
                    open(ref, header  ? kHeader
                              : total ? (decimals[c] ? kTotalDecimal : kTotalWhole)
                                      : (decimals[c] ? kDecimal : kWhole));
                    // No value is stored beside the formula; the workbook part asks the
                    // spreadsheet to calculate everything on opening.
                    data += QLatin1String("><f>") + esc(*formula) + QLatin1String("</f></c>");
                    continue;
                }
            }
            if (const auto& n = cell.number) {
                const bool whole = n->value == std::round(n->value);
                // Percent is tested first, so a percentage in a total row keeps the percent format
                // and is not bold.
                open(ref, n->percent ? kPercent
                          : whole    ? (total ? kTotalWhole : kWhole)
                                     : (total ? kTotalDecimal : kDecimal));
                data += QLatin1String("><v>") + numberText(n->value) + QLatin1String("</v></c>");
                continue;
            }
            // Headings stand right above columns with numbers, but the first column, usually the
            // row labels, stays left. The text is written into the cell itself, which spares the
            // package a shared strings part.
            open(ref, header ? ((c > 0 && numeric[c]) ? kHeaderRight : kHeader) : (total ? kTotalText : kText));
            data += QLatin1String(" t=\"inlineStr\"><is><t xml:space=\"preserve\">") + esc(cell.text)
                    + QLatin1String("</t></is></c>");
        }
        data += QLatin1String("</row>");
    }

    const QString last = Xlsx::column(int(columns - 1));
    // Covers the widest row and at least row 1: three columns and ten rows give "A1:C10".
    const QString range = "A1:" + last + QString::number(std::max<qsizetype>(rows.size(), 1));
    QString out = kDeclaration;
    out.reserve(data.size() + 4096);
    // The format fixes the order of these elements: dimension, views, columns, data, filter. The
    // pane freezes the heading row.
    out += "<worksheet xmlns=\"" + kMain + "\" xmlns:r=\"" + kRelations + "\"><dimension ref=\"" + range + "\"/>"
           "<sheetViews><sheetView workbookViewId=\"0\"><pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" "
           "state=\"frozen\"/></sheetView></sheetViews><sheetFormatPr defaultRowHeight=\"16\"/><cols>";
    for (qsizetype c = 0; c < columns; ++c)
        out += QString("<col min=\"%1\" max=\"%1\" width=\"%2\" customWidth=\"1\"/>")
                   .arg(c + 1)
                   .arg(QString::asprintf("%.1f", widths.at(c)));
    out += "</cols><sheetData>" + data + "</sheetData>";
    // A filter needs at least one row below the heading.
    if (rows.size() >= 2)
        out += "<autoFilter ref=\"" + range + "\"/>";
    return out + "</worksheet>";
}

QString stylesXML()
{
    // Entries refer to each other by position, and each count attribute must match its list.
    // Spreadsheets reserve the first two fills for "none" and "gray125", so the heading's colour
    // is the third, fillId 2. Formats 3, 4 and 10 are built in: whole numbers with grouping, two
    // decimals, and percent.
    QString s = kDeclaration;
    s += "<styleSheet xmlns=\"" + kMain + "\">"
         "<fonts count=\"3\">"
         "<font><sz val=\"12\"/><name val=\"Helvetica Neue\"/></font>"
         "<font><b/><sz val=\"12\"/><color rgb=\"FFFFFFFF\"/><name val=\"Helvetica Neue\"/></font>"
         "<font><b/><sz val=\"12\"/><name val=\"Helvetica Neue\"/></font></fonts>"
         "<fills count=\"3\"><fill><patternFill patternType=\"none\"/></fill>"
         "<fill><patternFill patternType=\"gray125\"/></fill>"
         "<fill><patternFill patternType=\"solid\"><fgColor rgb=\"FF7A55EE\"/><bgColor indexed=\"64\"/></patternFill>"
         "</fill></fills>"
         "<borders count=\"2\"><border><left/><right/><top/><bottom/><diagonal/></border>"
         "<border><left/><right/><top/><bottom style=\"thin\"><color rgb=\"FFE3DEF2\"/></bottom><diagonal/></border>"
         "</borders>"
         "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
         "<cellXfs count=\"9\">"
         "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"1\" xfId=\"0\" applyBorder=\"1\"/>"
         "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"2\" borderId=\"0\" xfId=\"0\" applyFont=\"1\" applyFill=\"1\"/>"
         "<xf numFmtId=\"10\" fontId=\"0\" fillId=\"0\" borderId=\"1\" xfId=\"0\" applyNumberFormat=\"1\" "
         "applyBorder=\"1\"/>"
         "<xf numFmtId=\"3\" fontId=\"0\" fillId=\"0\" borderId=\"1\" xfId=\"0\" applyNumberFormat=\"1\" "
         "applyBorder=\"1\"/>"
         "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"2\" borderId=\"0\" xfId=\"0\" applyFont=\"1\" applyFill=\"1\" "
         "applyAlignment=\"1\"><alignment horizontal=\"right\"/></xf>"
         "<xf numFmtId=\"0\" fontId=\"2\" fillId=\"0\" borderId=\"1\" xfId=\"0\" applyFont=\"1\" applyBorder=\"1\"/>"
         "<xf numFmtId=\"3\" fontId=\"2\" fillId=\"0\" borderId=\"1\" xfId=\"0\" applyNumberFormat=\"1\" "
         "applyFont=\"1\" applyBorder=\"1\"/>"
         "<xf numFmtId=\"4\" fontId=\"0\" fillId=\"0\" borderId=\"1\" xfId=\"0\" applyNumberFormat=\"1\" "
         "applyBorder=\"1\"/>"
         "<xf numFmtId=\"4\" fontId=\"2\" fillId=\"0\" borderId=\"1\" xfId=\"0\" applyNumberFormat=\"1\" "
         "applyFont=\"1\" applyBorder=\"1\"/>"
         "</cellXfs>"
         "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
         "</styleSheet>";
    return s;
}

// Cut to `size` UTF-16 units without splitting a surrogate pair.
QString cut(const QString& text, qsizetype size)
{
    if (text.size() <= size)
        return text;
    // The pair's second half would fall beyond the cut, so its first half goes too and the text
    // ends up one unit shorter.
    if (size > 0 && text.at(size - 1).isHighSurrogate())
        --size;
    return text.left(size);
}

} // namespace

// Gives one name per sheet, in order, since package() looks them up by index. Names are unique
// regardless of letter case, because a spreadsheet treats "Data" and "data" as the same.
QStringList Xlsx::sheetNames(const QList<Sheet>& sheets)
{
    QStringList names;
    QSet<QString> taken;
    for (qsizetype i = 0; i < sheets.size(); ++i) {
        QString name;
        for (const QChar c : sheets.at(i).name) {
            // Characters a sheet name cannot hold, and controls the file
            // cannot carry (dropped here so that the clash check sees them gone).
            if (QStringView(u"[]:*?/\\").contains(c) || (c.unicode() < 0x20 && c != '\t'))
                continue;
            name += c;
        }
        name = trimSpacesTabs(name);
        // Excel refuses a sheet name that begins or ends with an apostrophe.
        while (name.startsWith('\'') || name.endsWith('\'')) {
            // One apostrophe at a time, followed by a trim, because a blank behind it may now be
            // at the edge: "' Data'" becomes "Data'" and then "Data". An emptied name ends the
            // loop.
            name = name.startsWith('\'') ? name.mid(1) : name.chopped(1);
            name = trimSpacesTabs(name);
        }
        if (name.isEmpty())
            name = QString("Sayfa %1").arg(i + 1);
        // Excel allows 31 characters in a sheet name.
        name = cut(name, 31);
        QString candidate = name;
        // The cut at 28 leaves room for a blank and two digits within the 31. "Data" followed by
        // "data" gives "Data" and "data 2".
        for (int n = 2; taken.contains(candidate.toLower()); ++n)
            candidate = cut(name, 28) + ' ' + QString::number(n);
        taken.insert(candidate.toLower());
        names.append(candidate);
    }
    return names;
}

Result<OfficePackage> Xlsx::package(const QList<Sheet>& given)
{
    // Cut before the names are made, so that a dropped sheet neither takes a name nor causes a
    // clash.
    const QList<Sheet> sheets = given.mid(0, kMaxSheets);
    if (sheets.isEmpty())
        return Failure{QStringLiteral("Tablo boş.")};
    const QStringList names = sheetNames(sheets);
    const bool english = Lang::code() == "en";

    QString types = kDeclaration;
    types += "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
             "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
             "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
             "<Override PartName=\"/xl/workbook.xml\" "
             "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
             "<Override PartName=\"/xl/styles.xml\" "
             "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>";
    QString list;
    QString relations = QString(kDeclaration) + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    // One number ties a sheet's parts together: n = 2 gives sheet2.xml, sheetId 2 and rId2 in the
    // type list, the workbook and its relations. The loop that adds the worksheets must count the
    // same way.
    for (qsizetype i = 0; i < sheets.size(); ++i) {
        const int n = int(i + 1);
        types += QString("<Override PartName=\"/xl/worksheets/sheet%1.xml\" "
                         "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>")
                     .arg(n);
        list += QString("<sheet name=\"%1\" sheetId=\"%2\" r:id=\"rId%2\"/>").arg(esc(names.at(i))).arg(n);
        relations += QString("<Relationship Id=\"rId%1\" Type=\"%2/worksheet\" Target=\"worksheets/sheet%1.xml\"/>")
                         .arg(n)
                         .arg(kRelations);
    }
    types += "</Types>";
    // The styles part takes the next free id: after three sheets it is rId4.
    relations += QString("<Relationship Id=\"rId%1\" Type=\"%2/styles\" Target=\"styles.xml\"/></Relationships>")
                     .arg(sheets.size() + 1)
                     .arg(kRelations);
    // The empty workbookView is what each worksheet's workbookViewId="0" points at. fullCalcOnLoad
    // is needed because the formulas carry no stored results.
    const QString workbook = kDeclaration + ("<workbook xmlns=\"" + kMain + "\" xmlns:r=\"" + kRelations + "\">")
                             + "<bookViews><workbookView/></bookViews><sheets>" + list + "</sheets>"
                             + "<calcPr calcId=\"191029\" fullCalcOnLoad=\"1\"/></workbook>";
    const QString rootRels = QString(kDeclaration)
                             + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                               "<Relationship Id=\"rId1\" Type=\""
                             + kRelations + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";

    OfficePackage package;
    package.add("[Content_Types].xml", types.toUtf8());
    package.add("_rels/.rels", rootRels.toUtf8());
    package.add("xl/workbook.xml", workbook.toUtf8());
    package.add("xl/_rels/workbook.xml.rels", relations.toUtf8());
    package.add("xl/styles.xml", stylesXML().toUtf8());
    for (qsizetype i = 0; i < sheets.size(); ++i) {
        // Rows and cells beyond the limits are left out without an error. The cuts are made on a
        // copy, so the caller's sheets stay whole.
        QList<QStringList> rows = sheets.at(i).rows.mid(0, kMaxRows);
        for (QStringList& row : rows) {
            if (row.size() > kMaxCells)
                row = row.mid(0, kMaxCells);
        }
        package.add(QString("xl/worksheets/sheet%1.xml").arg(i + 1), sheetXML(rows, english).toUtf8());
    }
    return package;
}

// Passes on the error text if no package could be made; otherwise success or failure is that of
// the package's own write.
Result<QString> Xlsx::write(const QList<Sheet>& sheets, const QString& folder, const QString& stem)
{
    const Result<OfficePackage> made = package(sheets);
    if (!made)
        return Failure{made.error()};
    return made.value().write(folder, stem, "xlsx");
}

// The same reading the worksheets use, with the current language deciding about "1.234". Unlike
// there, a line break at the edge is not trimmed first and makes the text no number.
std::optional<Xlsx::Number> Xlsx::number(const QString& text)
{
    return parseNumber(text, Lang::code() == "en");
}

// Expects the formula without its "=". `shadow` is a copy of equal length in which quoted strings
// are blanked out, so the later checks cannot mistake a bracket or word inside a string for part
// of the formula.
std::optional<QString> Xlsx::cleanFormula(const QString& formula)
{
    QString result;
    QString shadow;
    result.reserve(formula.size());
    shadow.reserve(formula.size());
    bool quoted = false;
    int depth = 0;
    for (const QChar c : formula) {
        if (c == '"') {
            // A doubled quote inside a string flips this twice and so leaves the state as it was.
            quoted = !quoted;
            result += c;
            shadow += ' ';
            continue;
        }
        if (quoted) {
            result += c;
            shadow += ' ';
            continue;
        }
        // The file format separates arguments by commas, while many languages type semicolons:
        // SUM(A1;B1) becomes SUM(A1,B1). Semicolons inside strings were handled above and remain.
        result += c == ';' ? QChar(',') : c;
        shadow += c;
        // A closing bracket ahead of its opening one ends the check at once; counting alone would
        // let ")(" pass.
        if (c == '(')
            ++depth;
        else if (c == ')' && --depth < 0)
            return std::nullopt;
    }
    // An open string or bracket would make the spreadsheet call the whole
    // file damaged: such a cell stays text.
    if (quoted || depth != 0)
        return std::nullopt;

    const auto wordChar = [](QChar c) { return c.isLetter() || c == '.'; };
    for (qsizetype i = 0; i < shadow.size();) {
        if (!wordChar(shadow.at(i))) {
            ++i;
            continue;
        }
        qsizetype end = i;
        bool ascii = true;
        while (end < shadow.size() && wordChar(shadow.at(end))) {
            ascii = ascii && shadow.at(end).unicode() < 0x80;
            ++end;
        }
        // A single letter outside ASCII, as in ÇARPIM(A1), makes the whole cell text. The scan
        // covers every word, not only function names.
        if (!ascii)
            return std::nullopt;
        i = end;
    }

    // A function the spreadsheet does not know (a localised name such as
    // TOPLA) would show #NAME?: such a cell stays text.
    const auto nameChar = [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '.' || u == '_';
    };
    // Visits each opening bracket and walks back over the name in front of it. Digits belong to a
    // name here, otherwise LOG10 would be cut short.
    for (qsizetype open = shadow.indexOf('('); open >= 0; open = shadow.indexOf('(', open + 1)) {
        qsizetype start = open;
        while (start > 0 && nameChar(shadow.at(start - 1)))
            --start;
        // A bracket without a name only groups, as in (A1+B1)*2.
        if (start == open)
            continue;
        QString name = shadow.mid(start, open - start).toUpper();
        // Files mark newer functions with these prefixes, at times both: _xlfn._xlws.SORT. They
        // are removed in this order for the lookup only; the returned formula keeps them.
        for (const char* prefix : {"_XLFN.", "_XLWS."}) {
            if (name.startsWith(QLatin1String(prefix)))
                name.remove(0, int(qstrlen(prefix)));
        }
        if (!XlsxFunctions::known(name))
            return std::nullopt;
    }
    return result;
}

QString Xlsx::column(int index)
{
    QString letters;
    // Counts in letters without a zero, hence the n - 1 in both places. Index 27 starts with n =
    // 28: 27 % 26 = 1 gives "B", then n = 27 / 26 = 1 gives "A", so "AB". Index 25 is "Z" and 26
    // is "AA".
    for (int n = index + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar('A' + (n - 1) % 26));
    return letters;
}
