/*
 * Checks that the documents and workbooks the tools write land on the desktop under a free name,
 * with the right answer, and that other programs can read them. Small builders make the JSON
 * arguments; answer writes the file and gives back the sentence for the model. The results are
 * read with python-docx, openpyxl, pdfinfo, pdftotext and pdfimages, which therefore have to be
 * installed. Stock photos take a longer way: withPhotos asks a search service, fetches the
 * pictures and hands changed arguments to a callback, which then calls answer.
 */
#include "DeskFixture.h"

#include "documents/DocumentFixtures.h"
#include "support/FakeProvider.h"
#include "support/PrivateDisplay.h"
#include "support/QtPrinting.h"
#include "tools/DocumentTool.h"
#include "tools/TableTool.h"
#include "support/SettingsTestDoor.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using DocumentFixtures::python;
using DocumentFixtures::run;

namespace {

// An undefined open leaves "ac" out altogether. That is not the same as false: a missing "ac"
// opens the file, false keeps it closed.
QJsonObject document(const QString& name, const QJsonValue& kind, const QString& content,
                     const QJsonValue& open = QJsonValue::Undefined)
{
    QJsonObject arguments{{"ad", name}, {"tur", kind}, {"icerik", content}};
    if (!open.isUndefined())
        arguments.insert("ac", open);
    return arguments;
}

// Unlike document, this puts "ac" in even when the caller says nothing, and as false, so a table
// test opens nothing unless it asks to.
QJsonObject table(const QString& name, const QJsonArray& sheets, const QJsonValue& open = false)
{
    return QJsonObject{{"ad", name}, {"sayfalar", sheets}, {"ac", open}};
}

QJsonArray json(const char* text)
{
    // Text that does not parse gives an empty array, so a slip in a literal shows up as the tool's
    // refusal for want of rows.
    return QJsonDocument::fromJson(text).array();
}

} // namespace

class Output : public DeskFixture {};

TEST_F(Output, DocumentKindsNamesAndRefusals)
{
    // Kind in capitals, a missing kind, empty content.
    EXPECT_EQ(DocumentTool::answer(document("Rapor", "PDF", "<p>x</p>", false), *tools),
              "Oluşturuldu: masaüstünde Rapor.pdf.");
    QJsonObject noKind = document("Rapor", QJsonValue::Undefined, "<p>x</p>");
    // The key itself is taken out, so that a missing kind is tested and not just an odd value.
    noKind.remove("tur");
    EXPECT_EQ(DocumentTool::answer(noKind, *tools), "Tür docx, pdf ya da csv olmalı.");
    EXPECT_EQ(DocumentTool::answer(document("Rapor", "xlsx", "<p>x</p>"), *tools), "Tür docx, pdf ya da csv olmalı.");
    EXPECT_EQ(DocumentTool::answer(document("Rapor", "docx", ""), *tools), "İçerik boş.");
    // Only the first call left a file; the three refusals wrote nothing.
    EXPECT_EQ(names(desk), QStringList{"Rapor.pdf"});

    // Stems, table of cases.
    const QList<std::pair<QString, QString>> stems = {
        {"  Plan/2025: Q1 ", "Plan-2025- Q1"},
        {".gizli", "Belge"},
        {"   ", "Belge"},
        {"Pazarlama Planı", "Pazarlama Planı"}};
    // Slash and colon each become a hyphen and the outer spaces go, so "  Plan/2025: Q1 " gives
    // "Plan-2025- Q1". A name that starts with a dot or is blank falls back to "Belge".
    for (const auto& [given, wanted] : stems)
        EXPECT_EQ(DocumentTool::stem(given), wanted) << given.toStdString();

    // Free names, never replacing.
    file("Belge.pdf", 0, "eski");
    file("Belge 2.pdf", 0, "eski");
    // ".x" falls back to "Belge"; that name and "Belge 2" are taken, so the next free one is
    // "Belge 3".
    EXPECT_EQ(DocumentTool::answer(document(".x", "pdf", "<p>yeni</p>", false), *tools),
              "Oluşturuldu: masaüstünde Belge 3.pdf.");
    QFile old(desk + "/Belge.pdf");
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    // The answer alone would not show an overwritten file; the old bytes do.
    EXPECT_EQ(old.readAll(), "eski");
}

TEST_F(Output, DocumentOpensUnlessToldNot)
{
    // Missing or not a Boolean: opened.
    EXPECT_EQ(DocumentTool::answer(document("A", "csv", "a,b"), *tools), "Oluşturuldu: masaüstünde A.csv ve açıldı.");
    EXPECT_EQ(DocumentTool::answer(document("B", "csv", "a,b", "hayir"), *tools),
              "Oluşturuldu: masaüstünde B.csv ve açıldı.");
    EXPECT_EQ(DocumentTool::answer(document("C", "csv", "a,b", false), *tools), "Oluşturuldu: masaüstünde C.csv.");
    // Only A and B, in the order they were made; C was told not to open.
    EXPECT_EQ(opener.opened, (QList<QUrl>{QUrl::fromLocalFile(desk + "/A.csv"), QUrl::fromLocalFile(desk + "/B.csv")}));
    // A desktop that opens nothing: no claim that it opened.
    opener.works = false;
    EXPECT_EQ(DocumentTool::answer(document("D", "csv", "a,b"), *tools), "Oluşturuldu: masaüstünde D.csv.");
}

TEST_F(Output, CsvStartsWithTheByteOrderMarkAndKeepsPlaceholders)
{
    const QString content = "ad,foto\nAda,<img src=\"foto:sea\">";
    DocumentTool::answer(document("Liste", "csv", content, false), *tools);
    QFile written(desk + "/Liste.csv");
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // EF BB BF is the UTF-8 byte order mark, by which spreadsheet programs recognise the encoding.
    // After it come the bytes just as given: a csv is not treated as HTML, so the img tag stays
    // text.
    EXPECT_EQ(written.readAll(), "\xEF\xBB\xBF" + content.toUtf8());
}

TEST_F(Output, WordFileWithTheUsersPictureReadByPythonDocx)
{
    DocumentFixtures::picture(800, 400).save(desk + "/tatil.png");
    // A harmless drawn picture; its file name is what makes it private.
    DocumentFixtures::picture(300, 200).save(desk + "/pasaport.png");
    // Four placeholders, of which one may become a picture. After "zumbak:" stands the name of a
    // file of the user's, after "foto:" a phrase to search for; yok.png does not exist.
    const QString content = "<h1>Gezi</h1><p>Merhaba <b>dünya</b></p><ul><li>bir</li><li>iki</li></ul>"
                            "<img src=\"zumbak:tatil.png\"><img src=\"foto:barcelona beach\">"
                            "<img src=\"zumbak:yok.png\"><img src=\"zumbak:pasaport.png\">"
                            "<table><tr><th>Ay</th></tr><tr><td>Ocak</td></tr></table>";
    EXPECT_EQ(DocumentTool::answer(document("Gezi Planı", "docx", content, false), *tools),
              "Oluşturuldu: masaüstünde Gezi Planı.docx.");
    const QString path = desk + "/Gezi Planı.docx";
    // Style and text are printed on one line so that the heading can be checked together with its
    // style. Cell (1, 0) is the second row, first column, hence "Ocak" and not the heading "Ay".
    const QString read = python("import sys, docx\n"
                                "d = docx.Document(sys.argv[1])\n"
                                "for p in d.paragraphs:\n"
                                "    if p.text: print(p.style.name + '|' + p.text)\n"
                                "print('tables', len(d.tables), d.tables[0].cell(1, 0).text)\n"
                                "for s in d.inline_shapes: print('picture', s.width)\n",
                                {path});
    // The list items are looked for from the bar on, so the name of their style is left open.
    for (const char* line : {"Heading 1|Gezi", "Merhaba dünya", "|bir", "|iki", "tables 1 Ocak"})
        EXPECT_TRUE(read.contains(QString::fromUtf8(line))) << line << '\n' << read.toStdString();
    // Only the user's picture: answer alone fetches no stock photo; a name that
    // matches nothing and a private picture are left out. 800 px wide at 96 dpi is 7,620,000 EMU,
    // shrunk to the page.
    EXPECT_EQ(read.count("picture"), 1) << read.toStdString();
    // 5,900,000 EMU is about 16.4 cm, at 360,000 EMU to the centimetre.
    EXPECT_TRUE(read.contains("picture 5900000")) << read.toStdString();
}

// The stock photos come from a fake service and photo host on loopback.
TEST_F(Output, StockPhotosAreFetchedCreditedAndLeftOutWhenMissing)
{
    FakeProvider service;
    FakeProvider host;
    // Opens the fetcher to this one loopback port. The permission is static and would outlive the
    // test, so the last line sets it back to 0.
    ASSERT_TRUE(Photos::allowLoopbackForTests(quint16(host.url("/").port())));
    const QByteArray jpeg = DocumentFixtures::encoded(DocumentFixtures::picture(1600, 900), "jpeg");
    // The content says "Barcelona Beach", but only the lower-cased phrase finds a photo here, so
    // the search has to send it in lower case. Any other phrase gets an empty list, which is how
    // "no such thing" ends up without a picture.
    service.fallback = [&](const FakeProvider::Exchange& e) {
        QJsonArray photos;
        if (e.query.startsWith("q=barcelona%20beach&"))
            photos.append(QJsonObject{{"src", host.base() + "/b.jpg"}, {"source", "Pixabay"}, {"by", "Ada"}});
        return FakeProvider::json({{"photos", photos}});
    };
    host.fallback = [&](const FakeProvider::Exchange&) { return FakeProvider::raw(200, jpeg, "image/jpeg"); };
    const Photos::Service photos{service.base(), {}, true};

    // Turns the callback into a plain call: it waits until the callback has filled in the answer
    // or the limit runs out, in which case the empty answer fails the comparison.
    auto make = [&](const QJsonObject& arguments) {
        QString answer;
        DocumentTool::withPhotos(arguments, photos,
                                 [&](const QJsonObject& changed) { answer = DocumentTool::answer(changed, *tools); });
        waitFor([&] { return !answer.isEmpty(); }, 40'000);
        return answer;
    };
    // One phrase stands in double quotes and one in single quotes; both forms have to be
    // recognised, since no "foto:" may be left in the text.
    const QString content = "<h1>Gezi</h1><img src=\"foto:Barcelona Beach\"><p>metin</p><img src='foto:no such thing'>";
    EXPECT_EQ(make(document("Gezi", "docx", content, false)), "Oluşturuldu: masaüstünde Gezi.docx.");
    const QString read = python("import sys, docx\n"
                                "d = docx.Document(sys.argv[1])\n"
                                "for p in d.paragraphs:\n"
                                "    if p.text: print(p.text)\n"
                                "for s in d.inline_shapes: print('picture', s.width)\n",
                                {desk + "/Gezi.docx"});
    EXPECT_EQ(read.count("picture"), 1) << read.toStdString();
    // 1600 pixels at 96 dpi would be 15,240,000 EMU, so this picture is shrunk to the same page
    // width as the user's own.
    EXPECT_TRUE(read.contains("picture 5900000")) << read.toStdString();
    EXPECT_TRUE(read.contains("Fotoğraf: Ada · Pixabay")) << read.toStdString();
    EXPECT_FALSE(read.contains("foto:")) << read.toStdString();

    EXPECT_EQ(make(document("Gezi", "pdf", content, false)), "Oluşturuldu: masaüstünde Gezi.pdf.");
    const QString text = QString::fromUtf8(run("pdftotext", {desk + "/Gezi.pdf", "-"}).stdoutBytes);
    EXPECT_TRUE(text.contains("Fotoğraf: Ada · Pixabay")) << text.toStdString();
    // pdfimages -list prints two heading lines and then one line for each picture, so three line
    // ends mean one picture.
    EXPECT_EQ(run("pdfimages", {"-list", desk + "/Gezi.pdf"}).stdoutBytes.count("\n"), 3);
    // One search per phrase and kind, one download: the PDF took the cached photo.
    EXPECT_EQ(host.exchanges.size(), 1);

    // A csv keeps its placeholders as text and asks nothing.
    const qsizetype searches = service.exchanges.size();
    EXPECT_EQ(make(document("Liste", "csv", "a,<img src=\"foto:barcelona beach\">", false)),
              "Oluşturuldu: masaüstünde Liste.csv.");
    EXPECT_EQ(service.exchanges.size(), searches);
    Photos::allowLoopbackForTests(0);
}

TEST_F(Output, PdfIsA4WithTheText)
{
    EXPECT_EQ(DocumentTool::answer(document("Not", "pdf", "<h1>Başlık</h1><p>Çay &amp; simit</p>", false), *tools),
              "Oluşturuldu: masaüstünde Not.pdf.");
    const QString info = QString::fromUtf8(run("pdfinfo", {desk + "/Not.pdf"}).stdoutBytes);
    // pdfinfo adds the name of the paper after the page size when it recognises it.
    EXPECT_TRUE(info.contains("(A4)")) << info.toStdString();
    const QString text = QString::fromUtf8(run("pdftotext", {desk + "/Not.pdf", "-"}).stdoutBytes);
    // "&amp;" has to come out as a plain "&", and the Turkish letters have to survive as text, not
    // as shapes.
    EXPECT_TRUE(text.contains("Başlık") && text.contains("Çay & simit")) << text.toStdString();
}

TEST_F(Output, TableReadBackByOpenpyxl)
{
    // Each cell tries one rule. 1250 is a number with #,##0, while 1.234 gets two decimals;
    // "12,5%" is read with its decimal comma as 0.125 and shown as a percentage; "007" stays text,
    // which keeps its zeros; true becomes 1. The second sheet differs from the first only in case,
    // which spreadsheet programs do not tell apart, so it becomes "bütçe 2". The sheet without
    // rows and the entry that is no object are left out.
    const QJsonArray sheets = json(R"x([
        {"ad": "Bütçe", "satirlar": [["Kalem", "Tutar", "Oran"],
                                      ["Kira", 1250, "12,5%"],
                                      ["Fatura", 1.234, 0.5],
                                      ["Kod", "007", true],
                                      ["Toplam", "=SUM(B2:B3)", "=TOPLA(B2;B3)"]]},
        {"ad": "bütçe", "satirlar": [["tek"]]},
        {"ad": "Boş", "satirlar": []},
        "yanlış"])x");
    // The slash in a workbook's name becomes a space, where a document's name gets a hyphen.
    EXPECT_EQ(TableTool::answer(table("Aylık/Bütçe", sheets), desk, &opener),
              "Oluşturuldu: masaüstünde Aylık Bütçe.xlsx.");
    EXPECT_TRUE(opener.opened.isEmpty());
    // The heading row is skipped. repr puts quotes around text, so '007' can be told from a
    // number.
    const QString read = python("import sys, openpyxl\n"
                                "wb = openpyxl.load_workbook(sys.argv[1])\n"
                                "print(wb.sheetnames)\n"
                                "ws = wb.worksheets[0]\n"
                                "for row in ws.iter_rows(min_row=2):\n"
                                "    for c in row: print(c.coordinate, repr(c.value), c.number_format)\n",
                                {desk + "/Aylık Bütçe.xlsx"});
    for (const char* line : {"['Bütçe', 'bütçe 2']", "B2 1250.0 #,##0", "C2 0.125 0.00%", "B3 1.234 #,##0.00",
                             "C3 0.5", "B4 '007' General", "C4 1.0", "B5 '=SUM(B2:B3)'",
                             "C5 '=TOPLA(B2;B3)' General"})
        EXPECT_TRUE(read.contains(QString::fromUtf8(line))) << line << '\n' << read.toStdString();
}

TEST_F(Output, TableRefusalsAndOpening)
{
    // A sheet without rows counts as no sheet, and text in place of the list is refused with the
    // same words.
    EXPECT_EQ(TableTool::answer(table("X", json(R"x([{"ad": "A", "satirlar": []}])x")), desk, &opener),
              "En az bir sayfa ve satır gerekli.");
    EXPECT_EQ(TableTool::answer(QJsonObject{{"sayfalar", "yok"}}, desk, &opener), "En az bir sayfa ve satır gerekli.");
    // Refused before anything is written: no empty workbook is left behind.
    EXPECT_TRUE(names(desk).isEmpty());

    // No name: the fallback; an existing file is never replaced; "ac" anything
    // but false opens.
    raw(Defaults::standard()).set("dil", "en");
    // The fallback name follows the language, so with "en" it is "Table", though the answer stays
    // Turkish. This file takes that name; the first call gets "Table 2" and the second, which asks
    // for "Table" outright, gets "Table 3".
    file("Table.xlsx", 0, "eski");
    const QJsonArray rows = json(R"x([{"ad": "A", "satirlar": [["a"]]}])x");
    EXPECT_EQ(TableTool::answer(QJsonObject{{"sayfalar", rows}}, desk, &opener),
              "Oluşturuldu: masaüstünde Table 2.xlsx ve açıldı.");
    EXPECT_EQ(TableTool::answer(table("Table", rows, "no"), desk, &opener),
              "Oluşturuldu: masaüstünde Table 3.xlsx ve açıldı.");
    // Both opened: the one without "ac" and the one with the text "no", which is not false.
    EXPECT_EQ(opener.opened.size(), 2);

    // A Desktop that is no folder cannot take the workbook.
    const QString refused = TableTool::answer(table("Yeni", rows), desk + "/Table.xlsx", &opener);
    // The folder given is itself a workbook, so nothing can be created in it. Only the start is
    // compared; the reason after the colon is left open.
    EXPECT_TRUE(refused.startsWith("Tablo oluşturulamadı: ")) << refused.toStdString();
}
