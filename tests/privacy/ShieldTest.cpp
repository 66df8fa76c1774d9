#include "QtPrinting.h"

#include "PrivacyFixtures.h"

#include "base/Lang.h"
#include "platform/Defaults.h"
#include "privacy/Privacy.h"
#include "support/FakePrompter.h"
#include "support/TestHome.h"
#include "support/SettingsTestDoor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <libheif/heif.h>

using namespace PrivacyFixtures;

namespace {

const QString kIban = QStringLiteral("TR33 0006 1005 1978 6457 8413 26");

class Shield : public HomeTest {
protected:
    void SetUp() override { setLanguage("tr"); }

    static void setLanguage(const char* code) { raw(Defaults::standard()).set(Lang::key, QString::fromLatin1(code)); }

    QString file(const QString& relative, const QByteArray& bytes = "x") { return home.write(relative, bytes); }

    QString picture(const QString& relative, const QString& text)
    {
        const QString path = home.home() + '/' + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        EXPECT_TRUE(textPicture(text).save(path, "PNG"));
        return path;
    }

    Privacy shield{&Defaults::standard()}; // a fresh token table and cache on the test's settings
};

// A picture encoded as HEIC, the way phones save photos; empty when this
// libheif has no HEVC encoder.
QByteArray heic(const QImage& picture)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    heif_context* ctx = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    heif_image* image = nullptr;
    QByteArray out;
    if (heif_context_get_encoder_for_format(ctx, heif_compression_HEVC, &encoder).code == heif_error_Ok
        && heif_image_create(rgb.width(), rgb.height(), heif_colorspace_RGB, heif_chroma_interleaved_RGB, &image).code
               == heif_error_Ok
        && heif_image_add_plane(image, heif_channel_interleaved, rgb.width(), rgb.height(), 8).code == heif_error_Ok) {
        int stride = 0;
        uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
        for (int y = 0; y < rgb.height(); ++y)
            std::memcpy(plane + qsizetype(y) * stride, rgb.constScanLine(y), size_t(rgb.width()) * 3);
        heif_encoder_set_lossy_quality(encoder, 90);
        if (heif_context_encode_image(ctx, image, encoder, nullptr, nullptr).code == heif_error_Ok) {
            heif_writer writer{1, [](heif_context*, const void* data, size_t size, void* user) {
                                   static_cast<QByteArray*>(user)->append(static_cast<const char*>(data), qsizetype(size));
                                   return heif_error{heif_error_Ok, heif_suberror_Unspecified, "ok"};
                               }};
            heif_context_write(ctx, &writer, &out);
        }
    }
    if (image)
        heif_image_release(image);
    if (encoder)
        heif_encoder_release(encoder);
    heif_context_free(ctx);
    return out;
}

} // namespace

TEST_F(Shield, OnWithoutASettingAndOffTreatsEveryFileAsPublic)
{
    EXPECT_TRUE(shield.enabled());
    raw(Defaults::standard()).set(Privacy::kEnabledKey, QStringLiteral("yes")); // wrong type reads as absent
    EXPECT_TRUE(shield.enabled());

    const QString statement = file("Desktop/Banka ekstresi.pdf");
    EXPECT_TRUE(shield.hiddenByName(statement));
    shield.setEnabled(false);
    EXPECT_FALSE(shield.hiddenByName(statement));
    EXPECT_EQ(shield.blockReason(statement), std::nullopt);
    EXPECT_EQ(shield.displayName(statement), "Banka ekstresi.pdf");
    // Logs are masked whatever the switch says.
    EXPECT_EQ(shield.maskLog("yenen: Banka ekstresi.pdf\nodeme " + kIban + " tamam"),
              QString::fromUtf8("[gizli dosyayla ilgili satır]\nodeme [gizli] tamam"));
}

TEST_F(Shield, ProtectedFolderWithAndWithoutFinalSlash)
{
    const QString ev = home.home() + "/Ev";
    const QString inside = file("Ev/x.pdf");
    const QString nextDoor = file("Evraklar/x.pdf");
    QDir().mkpath(ev);

    shield.setFolders({ev});
    EXPECT_TRUE(shield.inProtectedFolder(inside));
    EXPECT_TRUE(shield.inProtectedFolder(ev)); // the folder itself, in the chooser's form
    EXPECT_FALSE(shield.inProtectedFolder(nextDoor));
    EXPECT_EQ(shield.blockReason(inside, false), QString::fromUtf8("korunan bir klasörde"));

    shield.setFolders({ev + '/'});
    EXPECT_TRUE(shield.inProtectedFolder(inside));
    EXPECT_FALSE(shield.inProtectedFolder(ev));
    EXPECT_FALSE(shield.inProtectedFolder(nextDoor));
    // A path written with "." and ".." is judged by its standard form.
    EXPECT_TRUE(shield.inProtectedFolder(home.home() + "/Evraklar/../Ev/./x.pdf"));
}

TEST_F(Shield, SymbolicLinksIntoAProtectedFolderAreProtected)
{
    const QString secret = file("Ev/tatil.txt", "plan");
    shield.setFolders({home.home() + "/Ev"});
    ASSERT_TRUE(QFile::link(secret, home.desktop() + "/kisayol.txt"));
    ASSERT_TRUE(QFile::link(home.home() + "/Ev", home.desktop() + "/EvLink"));

    EXPECT_TRUE(shield.hiddenByName(home.desktop() + "/kisayol.txt"));
    EXPECT_TRUE(shield.hiddenByName(home.desktop() + "/EvLink/tatil.txt"));
    EXPECT_TRUE(shield.hiddenByName(home.desktop() + "/EvLink/yeni.txt")); // not there yet

    // The protected folder itself given through a link.
    ASSERT_TRUE(QFile::link(home.home() + "/Ev", home.home() + "/EvAdi"));
    shield.setFolders({home.home() + "/EvAdi"});
    EXPECT_TRUE(shield.hiddenByName(secret));
}

TEST_F(Shield, UnlockedFileAndBellyCopy)
{
    const QString inside = file("Ev/x.pdf");
    shield.setFolders({home.home() + "/Ev"});
    shield.setUnlocked({{inside, 1.0e9}});
    EXPECT_FALSE(shield.hiddenByName(inside));
    EXPECT_EQ(shield.blockReason(inside), std::nullopt);

    // A belly copy is judged by the place it was eaten from as well.
    const QString belly = file(".local/share/Munchery/Karin/1/rapor.pdf");
    EXPECT_FALSE(shield.hiddenByName(belly));
    shield.setOriginalFor([&](const QString& path) -> std::optional<QString> {
        if (path == belly)
            return home.home() + "/Ev/rapor.pdf";
        return std::nullopt;
    });
    EXPECT_TRUE(shield.hiddenByName(belly));
    EXPECT_TRUE(Privacy::isToken(shield.displayName(belly)));
    shield.setUnlocked({{home.home() + "/Ev/rapor.pdf", 1.0e9}});
    EXPECT_FALSE(shield.hiddenByName(belly));
}

TEST_F(Shield, TokensAreNumberedInOrderAndStableInTheirLanguage)
{
    const QString a = file("Desktop/pasaport.jpg");
    const QString b = file("Desktop/kimlik.png");
    const QString c = file("Desktop/iban.txt");
    EXPECT_EQ(shield.displayName(a), "[gizli dosya 1]");
    EXPECT_EQ(shield.displayName(b), "[gizli dosya 2]");
    EXPECT_EQ(shield.displayName(c), "[gizli dosya 3]");
    EXPECT_EQ(shield.displayName(a), "[gizli dosya 1]");
    EXPECT_EQ(shield.token(home.desktop() + "/./pasaport.jpg"), "[gizli dosya 1]");
    EXPECT_EQ(shield.pathForToken(" \t[gizli dosya 2] "), b);
    EXPECT_EQ(shield.pathForToken("[gizli dosya 2]\n"), std::nullopt); // line breaks are not trimmed
    EXPECT_EQ(shield.pathForToken("[gizli dosya 9]"), std::nullopt);

    setLanguage("en");
    EXPECT_EQ(shield.displayName(file("Desktop/passport.heic")), "[private file 4]");
    EXPECT_EQ(shield.displayName(a), "[gizli dosya 1]");
    setLanguage("de"); // tokens are never translated
    EXPECT_EQ(shield.displayName(file("Desktop/ehliyet.heic")), "[private file 5]");

    EXPECT_EQ(shield.displayName(file("Desktop/tatil.jpg")), "tatil.jpg");
    EXPECT_TRUE(Privacy::isToken("[gizli dosya"));
    EXPECT_TRUE(Privacy::isToken("[private file 3]"));
    EXPECT_FALSE(Privacy::isToken(" [gizli dosya 1]"));
}

TEST_F(Shield, RefusalNeverNamesAHiddenFile)
{
    const QString statement = file("Desktop/Banka ekstresi.pdf");
    EXPECT_EQ(shield.refusal(statement, QString::fromUtf8("adı hassas görünüyor")),
              QString::fromUtf8("[gizli dosya 1] hassas görünüyor (adı hassas görünüyor); içine bakmıyorum ve yapay "
                                "zekâya göndermiyorum. Kullanıcı isterse kendisi açabilir ya da Gizli dosyalar "
                                "ekranından kilidini açabilir."));
    setLanguage("en");
    EXPECT_EQ(shield.refusal(file("Desktop/notes.txt"), "it contains a card number"),
              "notes.txt looks private (it contains a card number); I won't look inside or send it to the AI. "
              "The user can open it themselves or unlock it in Private files.");
}

TEST_F(Shield, PictureWithACardIsCaughtOnlyWhenContentIsChecked)
{
    const QString card = picture("Desktop/Ekran Resmi masum ad.png", "4111 1111 1111 1111");
    EXPECT_EQ(shield.blockReason(card, false), std::nullopt);
    EXPECT_EQ(shield.blockReason(card), QString::fromUtf8("içinde kart numarası var"));
    setLanguage("en");
    Privacy fresh{&Defaults::standard()};
    EXPECT_EQ(fresh.blockReason(card), "it contains a card number");

    const QString plain = picture("Desktop/toplanti.png", "Toplanti saat 14:00");
    EXPECT_EQ(shield.contentReason(plain), std::nullopt);

    const QByteArray photo = heic(textPicture("4111 1111 1111 1111"));
    if (photo.isEmpty())
        GTEST_SKIP() << "no HEVC encoder to make a HEIC picture";
    EXPECT_EQ(fresh.contentReason(file("Pictures/IMG_0001.heic", photo)), "a card number");
}

TEST_F(Shield, ScannedPdfIsReadOnItsFirstThreePagesOnly)
{
    const QImage passportScan = textPicture("P<TURYILMAZ<<AYSE<<<<<<<<<<<<<<<<<<<<<<<<<<<", 2400, 300, 52);
    const QImage cardScan = textPicture("4111 1111 1111 1111");

    // 38 characters of real text and a passport on the scanned page 2.
    const QString scanned = home.home() + "/Documents/tarama.pdf";
    ASSERT_TRUE(writePdf(scanned, {{"Tarama 2026 sayfa bir, lutfen bakiniz", {}}, {{}, passportScan}}));
    EXPECT_EQ(shield.contentReason(scanned), "pasaport bilgisi");

    // Enough real text: the pages are not rendered, so the card on the
    // picture goes unseen.
    const QString texty = home.home() + "/Documents/rapor.pdf";
    ASSERT_TRUE(writePdf(texty, {{QString("Toplanti notlari ve plan. ").repeated(20), cardScan}}));
    EXPECT_EQ(shield.contentReason(texty), std::nullopt);

    // A card on page 4 of a scan is past the three pages read.
    const QString deep = home.home() + "/Documents/uzun.pdf";
    ASSERT_TRUE(writePdf(deep, {{{}, {}}, {{}, {}}, {{}, {}}, {{}, cardScan}}));
    EXPECT_EQ(shield.contentReason(deep), std::nullopt);
    const QString early = home.home() + "/Documents/kisa.pdf";
    ASSERT_TRUE(writePdf(early, {{{}, {}}, {{}, {}}, {{}, cardScan}}));
    EXPECT_EQ(shield.contentReason(early), QString::fromUtf8("kart numarası"));

    // Real text with a number needs no recognition at all.
    const QString withText = home.home() + "/Documents/ekstre.pdf";
    ASSERT_TRUE(writePdf(withText, {{"Hesap: " + kIban, {}}}));
    EXPECT_EQ(shield.contentReason(withText), "IBAN");
}

TEST_F(Shield, TextFilesAreReadUpToTwoMillionBytes)
{
    QByteArray late(2'000'000, 'a');
    late += " 4111 1111 1111 1111 ";
    late += QByteArray(1'000'000, 'b');
    EXPECT_EQ(shield.contentReason(file("Documents/buyuk.txt", late)), std::nullopt);

    QByteArray early(1'999'970, 'a');
    early += " 4111 1111 1111 1111 ";
    EXPECT_EQ(shield.contentReason(file("Documents/sinirda.txt", early)), QString::fromUtf8("kart numarası"));

    // Not UTF-8: read as Latin-1.
    EXPECT_EQ(shield.contentReason(file("Documents/eski.txt", "Kart \xFC\xFC 4111 1111 1111 1111")),
              QString::fromUtf8("kart numarası"));
    EXPECT_EQ(shield.contentReason(home.home() + "/Documents"), std::nullopt); // a folder
    EXPECT_EQ(shield.contentReason(home.home() + "/yok.txt"), std::nullopt);   // nothing there
}

TEST_F(Shield, VerdictsAreCachedByPathAndModificationTime)
{
    const QString notes = file("Documents/notlar.txt", "alisveris listesi");
    const QDateTime stamp = QDateTime::currentDateTime().addDays(-1);
    {
        QFile f(notes);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(stamp, QFileDevice::FileModificationTime));
    }
    EXPECT_EQ(shield.contentReason(notes), std::nullopt);

    // Same path, same time: the cached verdict stands (the file is not read).
    {
        QFile f(notes);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("IBAN " + kIban.toUtf8());
        f.flush();
        f.setFileTime(stamp, QFileDevice::FileModificationTime);
    }
    EXPECT_EQ(shield.contentReason(notes), std::nullopt);

    // A changed time: no stale verdict.
    {
        QFile f(notes);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.setFileTime(stamp.addSecs(5), QFileDevice::FileModificationTime);
    }
    EXPECT_EQ(shield.contentReason(notes), "IBAN");
}

// The verdict is cached as what was found and worded when shown: after a
// change of language the same cached verdict speaks the new language.
TEST_F(Shield, CachedVerdictIsWordedInTheLanguageOfTheMoment)
{
    const QString card = file("Documents/notlar.txt", "kart 4111 1111 1111 1111");
    const QString pipe = home.home() + "/Documents/akis.txt";
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QDateTime stamp = QDateTime::currentDateTime().addDays(-1);
    {
        QFile f(card);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(stamp, QFileDevice::FileModificationTime));
    }
    struct Case {
        QString path;
        const char* english;
        const char* turkish;
    };
    const Case cases[] = {
        {card, "it contains a card number", "içinde kart numarası var"},
        {pipe, "it contains content that could not be checked", "içinde denetlenemeyen bir içerik var"},
    };
    setLanguage("en");
    for (const Case& c : cases)
        EXPECT_EQ(shield.blockReason(c.path), QString::fromUtf8(c.english));

    // Harmless now but with the same time: the answer can only come from
    // the cache.
    {
        QFile f(card);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("alisveris listesi");
        f.flush();
        f.setFileTime(stamp, QFileDevice::FileModificationTime);
    }
    setLanguage("tr");
    for (const Case& c : cases)
        EXPECT_EQ(shield.blockReason(c.path), QString::fromUtf8(c.turkish));
    EXPECT_EQ(shield.contentReason(card), QString::fromUtf8("kart numarası"));
}

TEST_F(Shield, FilterDropsAndCountsPicturesItMustNotSend)
{
    const auto image = [](const QImage& picture) {
        return BrainOutput::Image{"image/png", QString::fromLatin1(png(picture).toBase64())};
    };
    BrainOutput output;
    output.text = "Hesap " + kIban + " ekte";
    output.images = {image(textPicture("Merhaba dunya")), image(textPicture(kIban, 2000, 400)),
                     image(textPicture("Toplanti saat 14:00")), {"image/png", "bu base64 değil!"}};

    // Each reason of a dropped picture has its own note.
    setLanguage("en");
    const BrainOutput filtered = shield.filter(output);
    ASSERT_EQ(filtered.images.size(), 2);
    EXPECT_EQ(filtered.images.at(0), output.images.at(0));
    EXPECT_EQ(filtered.images.at(1), output.images.at(2));
    EXPECT_EQ(filtered.text, "Hesap [gizli] ekte\nPrivacy shield: 1 image(s) showed card, IBAN, ID or passport "
                             "details and were not sent. Tell the user.\nPrivacy shield: 1 image(s) could not be "
                             "checked and were not sent. Tell the user.");

    // What cannot be checked is not sent either, and the note says so.
    BrainOutput broken;
    broken.text = "iki resim";
    broken.images = {{"image/png", "bu base64 değil!"}, {"image/png", QString::fromLatin1(QByteArray("GIF89a").toBase64())}};
    setLanguage("tr");
    const BrainOutput none = shield.filter(broken);
    EXPECT_TRUE(none.images.isEmpty());
    EXPECT_EQ(none.text, QString::fromUtf8("iki resim\nGizlilik kalkanı: 2 görsel denetlenemediği için gönderilmedi. "
                                           "Kullanıcıya bunu söyle."));

    shield.setEnabled(false);
    EXPECT_EQ(shield.filter(output), output);
    EXPECT_EQ(shield.filter(broken), broken);
}

TEST_F(Shield, MaskLogLineByLine)
{
    shield.setFolders({home.home() + "/Ev"});
    const QString log = "12:00 yenen: " + home.home() + "/Ev/tatil.txt\n"
                        "\n"
                        "12:01 hesap " + kIban + " ile odendi\n"
                        "12:02 tukuruldu: rapor.pdf";
    EXPECT_EQ(shield.maskLog(log), QString::fromUtf8("[gizli dosyayla ilgili satır]\n"
                                                     "\n"
                                                     "12:01 hesap [gizli] ile odendi\n"
                                                     "12:02 tukuruldu: rapor.pdf"));
    setLanguage("en");
    EXPECT_EQ(shield.maskLog("x: Kredi Kartı Ekstresi.pdf"), "[line about a private file]");
}

TEST_F(Shield, UnlockTakesTwoConfirmations)
{
    const QString statement = file("Desktop/Banka ekstresi.pdf");
    FakePrompter prompter;

    prompter.answers = {0};
    EXPECT_FALSE(shield.unlockWithConfirmation(statement, prompter));
    prompter.answers = {1, 0};
    EXPECT_FALSE(shield.unlockWithConfirmation(statement, prompter));
    EXPECT_TRUE(shield.unlocked().isEmpty());

    prompter.alerts.clear();
    prompter.answers = {1, 1};
    EXPECT_TRUE(shield.unlockWithConfirmation(statement, prompter));
    ASSERT_EQ(prompter.alerts.size(), 2);
    EXPECT_EQ(prompter.alerts[0].style, Prompter::Alert::Style::Warning);
    EXPECT_TRUE(prompter.alerts[0].informative.startsWith(QString::fromUtf8("\"Banka ekstresi.pdf\" hassas görünüyor")));
    EXPECT_EQ(prompter.alerts[0].buttons, (QStringList{QString::fromUtf8("Vazgeç"), "Devam"}));
    EXPECT_EQ(prompter.alerts[1].style, Prompter::Alert::Style::Critical);
    EXPECT_EQ(prompter.alerts[1].buttons, (QStringList{QString::fromUtf8("Vazgeç"), QString::fromUtf8("Kabul ediyorum, kilidi aç")}));

    const QMap<QString, double> map = shield.unlocked();
    ASSERT_TRUE(map.contains(statement));
    EXPECT_NEAR(map.value(statement), QDateTime::currentMSecsSinceEpoch() / 1000.0, 60);
    EXPECT_EQ(shield.blockReason(statement), std::nullopt);

    shield.relock(home.desktop() + "/baska.pdf"); // not unlocked: nothing changes
    EXPECT_EQ(shield.unlocked().size(), 1);
    shield.relock(statement);
    EXPECT_TRUE(shield.unlocked().isEmpty());
    EXPECT_EQ(shield.blockReason(statement), QString::fromUtf8("adı hassas görünüyor"));
}

TEST_F(Shield, FoldersAreStoredSortedByCodePointWithoutDuplicates)
{
    shield.setFolders({"/b", QString::fromUtf8("/ğ"), "/a", "/b", QString::fromUtf8("/\U0001F600"),
                       QString::fromUtf8("/\uFF21")});
    EXPECT_EQ(shield.folders(), (QStringList{"/a", "/b", QString::fromUtf8("/ğ"), QString::fromUtf8("/\uFF21"),
                                             QString::fromUtf8("/\U0001F600")}));
    raw(Defaults::standard()).set(Privacy::kUnlockedKey, QStringLiteral("bozuk"));
    EXPECT_TRUE(shield.unlocked().isEmpty());
}
