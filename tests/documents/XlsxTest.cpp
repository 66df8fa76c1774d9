/*
 * Checks the spreadsheet writer from two sides. Finished workbooks are opened by openpyxl and
 * LibreOffice Calc or inspected as raw XML, while the readers for numbers and formulas, the column
 * letters and the sheet names are tried directly with tables. Cells go in as plain text, and the
 * writer decides whether each becomes a number, a formula or stays text. The interface language
 * decides how separators are read, so it has to be set before a workbook is written or a number is
 * read.
 */
#include "DocumentFixtures.h"

#include "documents/Xlsx.h"
#include "support/QtPrinting.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cmath>

using namespace DocumentFixtures;

namespace {

class XlsxTest : public HomeTest {
protected:
    // Turkish makes "1.250" mean 1250 and also sets the wording of error messages.
    void SetUp() override { setLanguage("tr"); }

    // A failed write is recorded and gives an empty path, so the calling test goes on and fails at
    // its own checks as well.
    QString write(const QList<Xlsx::Sheet>& sheets)
    {
        const auto written = Xlsx::write(sheets, home.desktop(), "Tablo");
        EXPECT_TRUE(written.ok()) << written.error().toStdString();
        return written.ok() ? written.value() : QString();
    }
};

// Each cell of the first sheet as openpyxl reads it: reference, value type,
// value, number format, bold; then the frozen pane, the filter and widths.
const char* kReadSheet = R"(
import sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
for row in ws.iter_rows():
    for c in row:
        if c.value is None: continue
        print(c.coordinate, type(c.value).__name__, repr(c.value), c.number_format,
              'bold' if c.font.b else '', c.alignment.horizontal or '')
print('freeze', ws.freeze_panes, 'filter', ws.auto_filter.ref)
print('widths', ' '.join('%s=%s' % (k, ws.column_dimensions[k].width) for k in sorted(ws.column_dimensions)))
)";

} // namespace

TEST_F(XlsxTest, OpenpyxlReadsTypesStylesPaneFilterAndWidths)
{
    // The rows mix cells that look alike but differ. "1.250" becomes a whole number with grouping
    // and "99,90" one with two decimals, while percentages are stored as fractions, 12,5% as
    // 0.125. "007" stays text to keep its zeros, and "2024" stays text because it is a heading.
    // SUM is known and becomes a formula; TOPLA and EĞER are not and remain text.
    const QList<Xlsx::Sheet> sheets = {{"Bütçe",
                                        {{"Kalem", "Tutar", "Oran", "2024"},
                                         {"Kira", "1.250", "12,5%", "007"},
                                         {"Yemek", "99,90", "%8", "=TOPLA(B2;B3)"},
                                         {"Genel Toplam", "=SUM(B2;B3)", "", "=EĞER(A1>0;1;0)"}}}};
    const QString path = write(sheets);
    // Fatal, so that Python is not started on an empty or unexpected path.
    ASSERT_EQ(path, home.desktop() + "/Tablo.xlsx");
    EXPECT_EQ(python(kReadSheet, {path}).toStdString(),
              "A1 str 'Kalem' General bold \n"
              "B1 str 'Tutar' General bold right\n"
              "C1 str 'Oran' General bold right\n"
              "D1 str '2024' General bold right\n"
              "A2 str 'Kira' General  \n"
              "B2 float 1250.0 #,##0  \n"
              "C2 float 0.125 0.00%  \n"
              "D2 str '007' General  \n"
              "A3 str 'Yemek' General  \n"
              "B3 float 99.9 #,##0.00  \n"
              "C3 float 0.08 0.00%  \n"
              "D3 str '=TOPLA(B2;B3)' General  \n"
              "A4 str 'Genel Toplam' General bold \n"
              "B4 str '=SUM(B2,B3)' #,##0.00 bold \n"
              "D4 str '=EĞER(A1>0;1;0)' General bold \n"
              "freeze A2 filter A1:D4\n"
              "widths A=15.8 B=14.6 C=8.0 D=19.3");
    // A formula cell is a formula, not a text that looks like one.
    const QString sheet = part(path, "xl/worksheets/sheet1.xml");
    // openpyxl printed both kinds as str with a leading "=", so only the raw XML can tell them
    // apart. The separator has become a comma, and no computed value is stored beside the formula.
    EXPECT_TRUE(sheet.contains("<c r=\"B4\" s=\"8\"><f>SUM(B2,B3)</f></c>")) << sheet.toStdString();
    EXPECT_TRUE(sheet.contains("t=\"inlineStr\"><is><t xml:space=\"preserve\">=TOPLA(B2;B3)</t>"));
    EXPECT_EQ(partNames(path).first(), "[Content_Types].xml");
}

TEST_F(XlsxTest, LibreOfficeCalcRecalculatesTheTotals)
{
    // One total uses a range and the other a list with semicolons; both must survive as working
    // formulas. The file holds no results for them, so Calc has to compute 3 + 4 = 7 and 1500.5 +
    // 2000 = 3500.5.
    const QString path = write({{"Satış",
                                 {{"Ay", "Adet", "Ciro"},
                                  {"Ocak", "3", "1.500,50"},
                                  {"Şubat", "4", "2.000"},
                                  {"Toplam", "=SUM(B2:B3)", "=SUM(C2;C3)"}}}});
    const QString csv = office(path, "csv:Text - txt - csv (StarCalc):44,34,76", home.root() + "/office");
    ASSERT_FALSE(csv.isEmpty());
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4);
    // The export shows formatted values, so the total has a thousands comma and is therefore
    // quoted in the CSV.
    EXPECT_EQ(lines.at(3).trimmed(), "Toplam,7,\"3,500.50\"");
}

TEST_F(XlsxTest, LimitsKeepAValidWorkbook)
{
    // Each limit is passed by exactly one: 61 columns, 5001 rows and 2 + 19 = 21 sheets. What lies
    // beyond is dropped and the workbook still opens, with 60, 5000 and 20. The last sheet kept is
    // the eighteenth "Veri", hence "Veri 18".
    QList<Xlsx::Sheet> sheets;
    QStringList wide;
    for (int c = 0; c < 61; ++c)
        wide << QString::number(c);
    QList<QStringList> tall;
    for (int r = 0; r < 5001; ++r)
        tall << QStringList{QString::number(r)};
    sheets.append({"Geniş", {wide, wide}});
    sheets.append({"Uzun", tall});
    for (int i = 0; i < 19; ++i)
        sheets.append({"Veri", {{"a"}}});
    const QString path = write(sheets);
    EXPECT_EQ(python(R"(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
print(len(wb.worksheets), wb.worksheets[0].max_column, wb.worksheets[1].max_row, wb.sheetnames[2], wb.sheetnames[19]))",
                     {path})
                  .toStdString(),
              "20 60 5000 Veri Veri 18");
}

TEST_F(XlsxTest, NoSheetsIsAnAnswerAndNoFile)
{
    const auto written = Xlsx::write({}, home.desktop(), "Tablo");
    EXPECT_FALSE(written.ok());
    EXPECT_EQ(written.error(), "Tablo boş.");
    // Nothing may be created before the empty list is noticed, or a stray file would remain on the
    // desktop.
    EXPECT_TRUE(listing(home.desktop()).isEmpty());
}

TEST_F(XlsxTest, NeverReplacesAFile)
{
    home.write("Desktop/Tablo.xlsx", "mine");
    EXPECT_EQ(write({{"a", {{"x"}}}}), home.desktop() + "/Tablo 2.xlsx");
    QFile mine(home.desktop() + "/Tablo.xlsx");
    ASSERT_TRUE(mine.open(QIODevice::ReadOnly));
    EXPECT_EQ(mine.readAll(), "mine");
}

TEST_F(XlsxTest, HeaderOnlySheetIsFrozenWithoutFilter)
{
    const QString sheet = part(write({{"a", {{"Ad", "Soyad", "Yaş"}}}}), "xl/worksheets/sheet1.xml");
    EXPECT_TRUE(sheet.contains("<dimension ref=\"A1:C1\"/>"));
    EXPECT_TRUE(sheet.contains("state=\"frozen\""));
    // A filter needs rows below the header to act on, so a sheet with a header alone gets none
    // although it is frozen.
    EXPECT_FALSE(sheet.contains("autoFilter"));
    // A long cell widens its column to 60 at most; short ones keep 8.0.
    const QString wide = part(write({{"a", {{QString(100, 'x'), "abcd"}, {"", ""}}}}), "xl/worksheets/sheet1.xml");
    EXPECT_TRUE(wide.contains("<col min=\"1\" max=\"1\" width=\"60.0\" customWidth=\"1\"/>"));
    EXPECT_TRUE(wide.contains("<col min=\"2\" max=\"2\" width=\"8.0\" customWidth=\"1\"/>"));
    // Empty texts produce no cells, but their row is still written.
    EXPECT_TRUE(wide.contains("<row r=\"2\"></row>"));
}

TEST(XlsxNumber, ReadsTheWaysPeopleWriteNumbers)
{
    TestHome home;
    struct Case {
        const char* language;
        const char* text;
        std::optional<double> value;
        bool percent;
    };
    // A lone dot before three digits depends on the language: 1234 in Turkish, 1.234 in English.
    // Two dots mean thousands in either. Currency and percent signs are accepted, while inner
    // spaces, exponents and dates leave the cell as text. So do leading zeros and 16 digits, since
    // a double holds only 15 decimal digits reliably and a long identifier would be altered.
    const Case cases[] = {
        {"en", "1.234", 1.234, false},       {"tr", "1.234", 1234, false},
        {"tr", "1.234,56", 1234.56, false},  {"en", "1,234.56", 1234.56, false},
        {"tr", "12,5", 12.5, false},         {"en", "1,234", 1234, false},
        {"en", "1.234.567", 1234567, false}, {"tr", "12,5%", 0.125, true},
        {"tr", "%8", 0.08, true},            {"tr", "€ 1.250", 1250, false},
        {"tr", "1.250 TL", 1250, false},     {"en", "-42", -42, false},
        {"tr", "0,5", 0.5, false},           {"tr", "007", std::nullopt, false},
        {"tr", "1234567890123456", std::nullopt, false},
        {"tr", "123456789012345", 123456789012345.0, false},
        {"tr", "", std::nullopt, false},     {"tr", "abc", std::nullopt, false},
        {"tr", "1 234", std::nullopt, false}, {"tr", "1e5", std::nullopt, false},
        {"tr", "2024-05-01", std::nullopt, false},
    };
    for (const Case& c : cases) {
        // The language has to be set for each row before reading, because the reader takes it from
        // the settings and not from an argument.
        setLanguage(c.language);
        const auto n = Xlsx::number(QString::fromUtf8(c.text));
        ASSERT_EQ(n.has_value(), c.value.has_value()) << c.language << ' ' << c.text;
        if (n) {
            EXPECT_DOUBLE_EQ(n->value, *c.value) << c.text;
            EXPECT_EQ(n->percent, c.percent) << c.text;
        }
    }
}

// Formulas come without their "=". Semicolons become commas except inside quoted text, and the
// case of function names is kept. An unknown function, unbalanced parentheses or an open quote
// gives no formula, and the writer then keeps the cell as text.
TEST(XlsxFormula, KeepsWhatTheSpreadsheetKnows)
{
    // A null second entry marks a formula that must be refused.
    const std::pair<const char*, const char*> cases[] = {
        {"SUM(B2:B10)", "SUM(B2:B10)"},
        {"SUM(B2;B3)", "SUM(B2,B3)"},
        {"IF(A1>0;\"a;b\";0)", "IF(A1>0,\"a;b\",0)"},
        {"A1*2", "A1*2"},
        {"Sayfa1!A1+1", "Sayfa1!A1+1"},
        {"round(B2;1)", "round(B2,1)"},
        {"_xlfn.XLOOKUP(A1;B:B;C:C)", "_xlfn.XLOOKUP(A1,B:B,C:C)"},
        {"STDEV.S(A1:A3)", "STDEV.S(A1:A3)"},
        {"TOPLA(B2;B3)", nullptr},
        {"EĞER(A1>0;1;0)", nullptr},
        {"ORTALAMA(A1:A3)", nullptr},
        {"SUM(A1", nullptr},
        {"A1&\"x", nullptr},
        {"SUM(A1))", nullptr},
    };
    for (const auto& [formula, expected] : cases) {
        const auto clean = Xlsx::cleanFormula(QString::fromUtf8(formula));
        if (!expected)
            EXPECT_FALSE(clean) << formula;
        else
            EXPECT_EQ(clean.value_or("(text)"), expected) << formula;
    }
}

// The index starts at 0 and the letters have no zero digit, so after Z (25) comes AA (26). The
// two-letter names end at 26 + 676 - 1 = 701, which is ZZ.
TEST(XlsxColumn, CountsInLetters)
{
    const std::pair<int, const char*> cases[] = {{0, "A"}, {25, "Z"}, {26, "AA"}, {27, "AB"}, {701, "ZZ"}, {702, "AAA"}};
    for (const auto& [index, letters] : cases)
        EXPECT_EQ(Xlsx::column(index), letters) << index;
}

TEST(XlsxSheetNames, SafeShortAndUniqueWithoutRegardToCase)
{
    const QString forty = "Çok uzun bir sayfa adı burada biter mi acaba";
    // Forbidden characters vanish without a space, and a name left empty is numbered by its
    // position, so the fifth becomes "Sayfa 5". Clashes ignore case: after "Veri" and "Veri 2",
    // "veri" becomes "veri 3". The limit of 31 characters includes the added number, so a long
    // name is cut further to make room for it. The last literal is split because the hex escape
    // would otherwise swallow the "b".
    const QList<Xlsx::Sheet> sheets = {{"Q1/Q2: Sonuçlar?", {}}, {"Veri", {}}, {"Veri", {}},   {"veri", {}},
                                       {" [*] ", {}},            {forty, {}},  {forty, {}},    {"'Özet'", {}},
                                       {"a\x01" "b", {}}};
    EXPECT_EQ(Xlsx::sheetNames(sheets),
              (QStringList{"Q1Q2 Sonuçlar", "Veri", "Veri 2", "veri 3", "Sayfa 5", forty.left(31), forty.left(28) + " 2",
                           "Özet", "ab"}));
}
