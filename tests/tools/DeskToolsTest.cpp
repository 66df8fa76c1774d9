/*
 * Runs the desk tools against real files and compares their exact answers with what is left on
 * disk and in the store. Arguments go in as JSON from call(), and the outcome is read back through
 * diskPrint, names() and the store's lists. Eating, spitting and putting back are followed by
 * store->settle(0) before their results are checked. Many cases compare a disk print from before
 * with one from after, so that a refusal has to leave the files as they were.
 */
#include "DeskFixture.h"

#include "support/QtPrinting.h"

#include "tools/ToolArgs.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <QImage>
#include <QJsonArray>

class Desk : public DeskFixture {
protected:
    // The answer only says that putting back has begun. The work is settled next, and its report
    // line must then be the last one in the log, so callers can check the disk right after this
    // returns.
    RestoreReport putBack()
    {
        const QString answer = tools->putEverythingBack();
        EXPECT_TRUE(answer.startsWith("Geri koyma başladı;")) << answer.toStdString();
        store->settle(0);
        EXPECT_TRUE(logLines.last().startsWith("GERI KOY karin ")) << logLines.join('\n').toStdString();
        return {};
    }
};

TEST_F(Desk, ListingKeepsTheNewest300AndShowsPrivateFilesByToken)
{
    // File i is i + 1 minutes old, so 000 is the newest and 300 the oldest. With 301 files and
    // room for 300 lines, the listing runs from 000 to 299 and drops 300.
    for (int i = 0; i < 301; ++i)
        file(QString("dosya %1.txt").arg(i, 3, 10, QChar('0')), i + 1);
    const QStringList lines = tools->listDesktop().split('\n');
    ASSERT_EQ(lines.size(), 300);
    EXPECT_TRUE(lines.first().startsWith("dosya 000.txt | "));
    EXPECT_TRUE(lines.last().startsWith("dosya 299.txt | "));
    EXPECT_TRUE(QRegularExpression("^dosya 000.txt \\| \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d$").match(lines.first()).hasMatch());

    for (const QString& name : names(desk))
        QFile::remove(desk + '/' + name);
    EXPECT_EQ(tools->listDesktop(), QString("Masaüstü boş ya da okunamadı."));
    file("kredi kartı ekstresi.pdf");
    // A link to nowhere has no time to show: it is listed last, with "?".
    ASSERT_TRUE(QFile::link(desk + "/yok", desk + "/kırık bağlantı"));
    const QStringList listed = tools->listDesktop().split('\n');
    ASSERT_EQ(listed.size(), 2);
    EXPECT_TRUE(listed[0].startsWith("[gizli dosya 1] | ")) << listed[0].toStdString();
    EXPECT_EQ(listed[1], QString("kırık bağlantı | ?"));
}

TEST_F(Desk, BellyListingNewestEatingFirstInEatingOrder)
{
    EXPECT_EQ(tools->listBelly(), QString("Karnı boş."));
    // Given as b then a, against the alphabet, so the listing below can only pass if it keeps the
    // order of eating inside one meal.
    store->eat({file("b.txt"), file("a.txt")});
    store->settle(0);
    // A second meal, eaten after the first has settled; its file must be listed above both earlier
    // ones.
    store->eat({file("c.txt")});
    store->settle(0);
    ASSERT_EQ(store->files().size(), 3);
    const QStringList lines = tools->listBelly().split('\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith("c.txt | yenme: "));
    EXPECT_TRUE(lines[1].startsWith("b.txt | yenme: "));
    EXPECT_TRUE(lines[2].startsWith("a.txt | yenme: "));
    EXPECT_TRUE(lines[0].endsWith(" | eski yeri: " + desk)) << lines[0].toStdString();
}

TEST_F(Desk, SortIntoFolderFolderNamesAndMisses)
{
    file("fatura1.pdf");
    // Printed once the file exists, so one comparison after the loop covers all the refusals
    // together.
    const QMap<QString, QByteArray> before = diskPrint(home.home());
    struct Case {
        QJsonValue folder;
        QString answer;
    };
    // The first five cases also name a file that isn't there, yet the answer is about the folder,
    // so the folder name is checked before the files are looked up. The number 42 counts as no
    // name at all. Only the last case has a usable folder name and gets as far as the missing
    // file.
    for (const Case& c : QList<Case>{{"", "Klasör adı gerekli."},
                                     {"   ", "Klasör adı gerekli."},
                                     {".gizli", "Klasör adı gerekli."},
                                     {"../dışarı", "Klasör adı gerekli."},
                                     {42, "Klasör adı gerekli."},
                                     {"Faturalar", "Bu adlarda dosya masaüstünde bulunamadı."}}) {
        QJsonObject arguments = call({"yok.pdf"});
        arguments.insert("klasor", c.folder);
        EXPECT_EQ(tools->sortIntoFolder(arguments), c.answer);
    }
    // A wrong type of names finds nothing.
    EXPECT_EQ(tools->sortIntoFolder({{"klasor", "Faturalar"}, {"names", "fatura1.pdf"}}),
              QString("Bu adlarda dosya masaüstünde bulunamadı."));
    EXPECT_EQ(diskPrint(home.home()), before);

    // The outer spaces are trimmed and the slash becomes a dash: " Faturalar/2024 " makes one
    // folder, Faturalar-2024, and not a folder inside another.
    const QString answer = tools->sortIntoFolder(call({"fatura1.pdf"}, {}, {{"klasor", " Faturalar/2024 "}}));
    EXPECT_EQ(answer, QString("1 öğe \"Faturalar-2024\" klasörüne taşındı."));
    EXPECT_TRUE(QFileInfo::exists(desk + "/Faturalar-2024/fatura1.pdf"));
    EXPECT_EQ(logLines.last(), QString("KLASOR Faturalar-2024: 1 taşındı, 0 taşınamadı"));
}

TEST_F(Desk, SortIntoFolderNeverMovesTheFolderIntoItselfNorOverANamesake)
{
    file("a.txt", 3);
    file("b.txt", 2);
    file("Faturalar/b.txt", 0, "eski");
    touch(desk + "/Faturalar", 0);
    // Three names, three outcomes: a.txt moves, b.txt stays because the folder has its namesake,
    // and the folder itself is neither counted nor listed among those that could not be moved.
    const QString answer = tools->sortIntoFolder(call({"a.txt", "b.txt", "Faturalar"}, {}, {{"klasor", "Faturalar"}}));
    EXPECT_EQ(answer, QString("1 öğe \"Faturalar\" klasörüne taşındı. Taşınamayanlar: b.txt (klasörde aynı adda dosya var)"));
    EXPECT_TRUE(QFileInfo(desk + "/Faturalar").isDir());
    EXPECT_TRUE(QFileInfo::exists(desk + "/b.txt"));
    // The file in the folder was written as "eski" and the one on the Desktop as "x", so the bytes
    // tell whether it was replaced.
    QFile kept(desk + "/Faturalar/b.txt");
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("eski"));
    EXPECT_EQ(names(desk + "/Faturalar"), (QStringList{"a.txt", "b.txt"}));
}

TEST_F(Desk, SortIntoFolderOfOnlyPrivateFilesMakesNoFolder)
{
    // The name alone makes this file private. Sorting answers as if it did not exist, and the
    // folder must not be made before it is known that something will go into it.
    file("iban listesi.txt");
    EXPECT_EQ(tools->sortIntoFolder(call({"iban listesi.txt"}, {}, {{"klasor", "Banka"}})),
              QString("Bu adlarda dosya masaüstünde bulunamadı."));
    EXPECT_FALSE(QFileInfo::exists(desk + "/Banka"));
    // Eating the same answers with a count of none and the note.
    EXPECT_EQ(tools->eatNamed(call({"iban listesi.txt"})),
              "0 dosya yendi." + ToolArgs::skippedNote(1));
    EXPECT_TRUE(fed.isEmpty());
}

TEST_F(Desk, SortIntoFolderThroughALinkIsRefused)
{
    // The link leads to a real, empty folder, so a tool that followed it would have a place to put
    // the file. Both ends are checked: the file is still on the Desktop and nothing arrived
    // outside.
    QTemporaryDir outside;
    file("a.txt");
    ASSERT_TRUE(QFile::link(outside.path(), desk + "/Disari"));
    EXPECT_TRUE(tools->sortIntoFolder(call({"a.txt"}, {}, {{"klasor", "Disari"}})).startsWith("Klasör oluşturulamadı: "));
    EXPECT_TRUE(QFileInfo::exists(desk + "/a.txt"));
    EXPECT_TRUE(QDir(outside.path()).isEmpty());
}

TEST_F(Desk, PuttingEverythingBackUndoesFoldersAndTheBelly)
{
    file("a.txt", 3);
    file("b.txt", 2);
    file("c.txt", 1);
    file("d.txt", 0);
    // Taken before both steps, because one call to put back has to undo the sorting and the eating
    // together.
    const QMap<QString, QByteArray> before = diskPrint(desk);
    EXPECT_EQ(tools->sortIntoFolder(call({"a.txt", "b.txt", "c.txt"}, {}, {{"klasor", "Toplu"}})),
              QString("3 öğe \"Toplu\" klasörüne taşındı."));
    EXPECT_EQ(tools->eatNamed(call({"d.txt"})), QString("1 dosya yendi."));
    store->settle(0);
    EXPECT_EQ(names(desk), QStringList{"Toplu"});
    ASSERT_EQ(store->files().size(), 1);
    // Sorting leaves one move per file in the store; the eaten d.txt is counted in files()
    // instead.
    ASSERT_EQ(store->moves().size(), 3);

    putBack();
    EXPECT_EQ(diskPrint(desk), before);
    EXPECT_TRUE(store->files().isEmpty());
    EXPECT_TRUE(store->moves().isEmpty());
}

TEST_F(Desk, EatingAllSpittingAndMisses)
{
    // On an empty Desktop the answer is a plain zero and the feed hand is not called.
    EXPECT_EQ(tools->eatAll(), QString("0 öğe yendi."));
    EXPECT_TRUE(fed.isEmpty());
    file("a.txt");
    file("b.txt");
    file("kart ekstresi.pdf");
    EXPECT_EQ(tools->eatAll(), "2 öğe yendi." + ToolArgs::skippedNote(1));
    store->settle(0);
    EXPECT_EQ(store->files().size(), 2);
    EXPECT_EQ(store->history().size(), 1); // journalled as one meal

    // A name that isn't there and a names value that is a string instead of an array get the same
    // answer, and neither calls the spat hand.
    EXPECT_EQ(tools->spit(call({"yok.txt"})), QString("Bu adlarda dosya karnında bulunamadı."));
    EXPECT_EQ(tools->spit({{"names", "a.txt"}}), QString("Bu adlarda dosya karnında bulunamadı."));
    EXPECT_EQ(spits, 0);
    // Names match without regard to case: A.TXT finds a.txt, which comes back under its own
    // spelling.
    EXPECT_EQ(tools->spit(call({"A.TXT"})), QString("1 dosya geri verildi."));
    store->settle(0);
    EXPECT_EQ(spits, 1);
    EXPECT_TRUE(QFileInfo::exists(desk + "/a.txt"));
    EXPECT_EQ(store->files().size(), 1);
    EXPECT_EQ(tools->eatNamed(call({"yok.txt"})), QString("Bu adlarda dosya masaüstünde bulunamadı."));
}

TEST_F(Desk, CloudCopyIsNotAvailableAndMakesNothing)
{
    file("a.txt");
    // Printed from the root, which holds the cloud folder as well as the home, so a folder made on
    // either side would show.
    const QMap<QString, QByteArray> before = diskPrint(home.root());
    EXPECT_EQ(tools->copyToCloud(call({"a.txt"}, "masaustu", {{"klasor", "x"}})),
              QString("Bu bilgisayarda sistemin bir bulut klasörü yok; buluta koyamadım."));
    EXPECT_EQ(diskPrint(home.root()), before);
}

TEST_F(Desk, LookingInsideFiles)
{
    EXPECT_EQ(tools->look(call({"yok.txt"}, "masaustu")).text, QString("Bu adlarda dosya bulunamadı."));
    file("a not.txt", 5, QByteArray(20000, 'a'));
    // The picture is twice as wide as it is high and has an alpha channel. It must come out with
    // its longer side at 1100 and its shape kept: 3000 x 1500 becomes 1100 x 550, sent as a JPEG.
    QImage picture(3000, 1500, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    ASSERT_TRUE(picture.save(desk + "/b resim.png"));
    // Saving stamps the picture with the present time, which would put it first; four minutes
    // places it between its neighbours.
    touch(desk + "/b resim.png", 4);
    file("c ikili.bin", 3, QByteArray("\xff\xfe\x00\x01", 4));
    file("d notlar.md", 2, "düz yazı");
    // A PDF that gives no text is not read as one.
    EXPECT_EQ(DeskTools::readPdf(file("bozuk.pdf", 60, "düz yazı"), 10), std::nullopt);

    // The names are given oldest first, but the parts come back newest first: the ages 2, 3, 4 and
    // 5 minutes give d, c, b, a. Each part ends at a blank line, which is why the text is split
    // there.
    const BrainOutput out = tools->look(call({"a not.txt", "b resim.png", "c ikili.bin", "d notlar.md"}, "masaustu"));
    const QStringList parts = out.text.split("\n\n");
    ASSERT_EQ(parts.size(), 4) << out.text.left(300).toStdString();
    EXPECT_EQ(parts[0], "d notlar.md:\ndüz yazı");
    EXPECT_EQ(parts[1], "c ikili.bin: bu dosya türünün içine bakamıyorum.");
    EXPECT_EQ(parts[2], "b resim.png: görsel eklendi (1. görsel).");
    // Of the 20000 letters in the file only the first 8000 are passed on.
    EXPECT_EQ(parts[3], "a not.txt:\n" + QString(8000, 'a'));
    ASSERT_EQ(out.images.size(), 1);
    QImage sent;
    ASSERT_TRUE(sent.loadFromData(QByteArray::fromBase64(out.images[0].base64.toLatin1())));
    EXPECT_EQ(sent.size(), QSize(1100, 550));
    EXPECT_EQ(out.images[0].mime, QString("image/jpeg"));
}

TEST_F(Desk, LookingAtMostSixAndPrivateContentRefused)
{
    QStringList all;
    for (int i = 0; i < 8; ++i) {
        file(QString("metin %1.txt").arg(i), 10 - i, "merhaba");
        all << QString("metin %1.txt").arg(i);
    }
    // Eight files match; the name, colon and line break before the content are counted so that
    // each file read adds exactly one.
    EXPECT_EQ(tools->look(call(all, "masaustu")).text.count(":\nmerhaba"), 6);

    file("gizli not.txt", 0, "kart 4111 1111 1111 1111");
    const QString refused = tools->look(call({"gizli not.txt"}, "masaustu")).text;
    // Only the absence of the number is checked, so the wording of the refusal may change.
    EXPECT_FALSE(refused.contains("4111")) << refused.toStdString();
}
