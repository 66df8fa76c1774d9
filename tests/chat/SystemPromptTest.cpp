/*
 * Checks the Turkish system prompt in two stages: how text is built from given inputs, and how
 * those inputs are gathered from stored state. The text tests fill SystemPrompt::Inputs by hand,
 * so they need no settings or files, and compare headings, order and the sentences that vary.
 * Smaller tests pin the rules for the name, the daily care facts and the memory limit. The last
 * test writes settings, a job and a note, then calls gather() to see them come back trimmed and
 * worded for the prompt.
 */
#include "ai/MemoryFile.h"
#include "base/Lang.h"
#include "chat/Mode.h"
#include "chat/SystemPrompt.h"
#include "daily/Jobs.h"
#include "platform/Defaults.h"
#include "platform/Paths.h"
#include "support/TestHome.h"
#include "support/SettingsTestDoor.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

// The fixed headings and markers the model and the other parts rely on, in
// the order they stand.
const QStringList& markers()
{
    // Order matters here: expectInOrder() walks the list from front to back, so a new marker
    // belongs at the place where its text stands in the prompt.
    static const QStringList list{
        "Sen kullanıcının bilgisayar masaüstünde yaşayan, dosya yiyen tüylü bir zumbaksın. Adın ",
        ". Sıcak ve kısa konuşursun.\nKullanıcı: ",
        "\nHal hatır:",
        "Bildiklerin: ",
        "Video:",
        "\nDil: Uygulamanın dili ",
        "\nFinans izleme listesi: ",
        ". Kayıtlı modlar: ",
        "\nCanlılık:",
        "[CANLI DURUM]",
        "canli_durum",
        "\n\nHafızan (kullanıcının sana daha önce kalıcı olarak söyledikleri; bunlara uy):\n",
        "\nBilgisayar uygulamaları:",
        "\nÇıktı nereye:",
        "belge_olustur",
        "tablo_olustur",
        "sunum_olustur",
        "notlara_yaz",
        "gorsel_uret",
        "google_docs_ac",
        "panoya_kopyala",
        "rapor_ac",
        "\nEklenen dosyalar:",
        "\"Kullanıcı bu mesaja şu dosyaları ekledi\"",
        "\n\nZamanlı işler (saati gelince kendiliğinden çalışır):\n",
        "zamanli_is_ekle",
        "zamanli_is_sil",
        "\nHafıza kuralları:",
        "hatirla",
        "unut",
        "\nDosyalar:",
        "her_seyi_geri_koy",
        "\nGizlilik kalkanı:",
        "\"[gizli dosya N]\"",
        "\"Bu dosya hassas görünüyor; içine bakmıyorum. Kendin açabilirsin.\"",
        "\"Gizli dosyalar\"",
        "\nDosyaların içine bakmak:",
        "dosyalara_bak",
        "\nAkıllı düzenleme:",
        "masaustunu_listele",
        "klasorle",
        "masaustunden_ye",
        "\nrapor_ac ile sayfa hazırlarken:",
        "\"zumbak:\"",
        "\nClaude'a devretme:",
        "claude_da_ac",
        "\nWeb sayfaları:",
        "sayfa_oku",
        "\nDiğer yeteneklerin:",
        "dosyalari_ac",
        "adres_ac",
        "yeniden_adlandir",
        "\nTam yetki:",
        "komut_calistir",
        "klasoru_listele",
        "dosya_oku",
        "dosya_yaz",
        "\nGüvenlik:",
        "\nModlar:",
        "mod_kaydet",
        "\nFinans:",
        "fiyat_bak",
        "ve en fazla bir kez ara. ",
        "\nKalite:",
        "\nWord ve PDF belgelerinde:",
        "\n\nSohbet cevaplarında düz metin yaz; başlık, tablo ya da kalın yazı işareti kullanma. Madde gerekiyorsa "
        "satır başına \"- \" koy.",
    };
    return list;
}

void expectInOrder(const QString& text)
{
    // The search resumes at the start of the last match, not behind it, so two markers may share
    // characters. A missing marker leaves the position alone; the remaining ones are still checked
    // from the last good place, and one gap does not make the rest fail.
    qsizetype at = 0;
    for (const QString& marker : markers()) {
        const qsizetype found = text.indexOf(marker, at);
        EXPECT_GE(found, 0) << "missing or out of order: " << marker.toStdString();
        if (found >= 0)
            at = found;
    }
}

// The shared base for both users. Fields left out keep their defaults, and the English case relies
// on them: no user name, not yet asked, empty lists and no web search.
SystemPrompt::Inputs inputs()
{
    SystemPrompt::Inputs in;
    in.monsterName = "Pamuk";
    in.languageName = "Türkçe";
    in.modeNames = {"Ekran görüntüsü raporu", "Finans özeti"};
    return in;
}

} // namespace

TEST(SystemPromptText, GoldenShapeForATurkishAndAnEnglishUser)
{
    SystemPrompt::Inputs turkish = inputs();
    turkish.userName = "Ayşe";
    turkish.watchList = {"THYAO", "ASELS"};
    turkish.notes = {"faturalar Belgeler'e", "bana kısa yaz"};
    turkish.jobs = {"Haberler (her gün 09:00): haberleri özetle", "Topla (her cuma 18:00): masaüstünü topla"};
    turkish.hasWebSearch = true;
    const QString tr = SystemPrompt::build(turkish);
    expectInOrder(tr);
    EXPECT_TRUE(tr.contains("Adın Pamuk. Sıcak ve kısa konuşursun.\nKullanıcı: Kullanıcının adı Ayşe. Ona arada adıyla"));
    EXPECT_TRUE(tr.contains("Bildiklerin: bugün 0 bardak su içti. "));
    EXPECT_TRUE(tr.contains("\nDil: Uygulamanın dili Türkçe. "));
    EXPECT_TRUE(tr.contains("\nFinans izleme listesi: THYAO, ASELS. Kayıtlı modlar: Ekran görüntüsü raporu, Finans özeti.\n"));
    // The first note starts right after the line feed, while later ones are indented by eight
    // blanks before the dash. The jobs below follow the same pattern, so changing the separator
    // breaks both checks.
    EXPECT_TRUE(tr.contains("bunlara uy):\n- faturalar Belgeler'e\n        - bana kısa yaz\nBilgisayar uygulamaları:"));
    EXPECT_TRUE(tr.contains("kendiliğinden çalışır):\n- Haberler (her gün 09:00): haberleri özetle\n        - Topla (her "
                            "cuma 18:00): masaüstünü topla\nKullanıcı bir işin"));
    EXPECT_TRUE(tr.contains("ve en fazla bir kez ara. Haber, piyasa ya da şirket sorulursa web_search ile güncel bilgiye "
                            "bak, uydurma. Özeti kısa maddelerle"));
    // Nothing of the other platform is promised.
    for (const char* word : {"Mac", "Finder", "iCloud", "Keynote", "AppleScript"})
        EXPECT_FALSE(tr.contains(QString::fromUtf8(word))) << word;

    // Only the language name differs from the base. The prompt itself stays Turkish for an English
    // interface, which is why the same markers must be found again.
    SystemPrompt::Inputs english = inputs();
    english.languageName = "İngilizce";
    const QString en = SystemPrompt::build(english);
    expectInOrder(en);
    EXPECT_TRUE(en.contains("\nDil: Uygulamanın dili İngilizce. "));
    EXPECT_TRUE(en.contains("Kullanıcı: Kullanıcının adını henüz bilmiyorsun. Bu cevabının sonunda"));
    // Empty lists are spelled out instead of leaving a bare heading: the watch list says "boş",
    // the notes "(henüz boş)" and the jobs "(yok)".
    EXPECT_TRUE(en.contains("\nFinans izleme listesi: boş. Kayıtlı modlar: "));
    EXPECT_TRUE(en.contains("bunlara uy):\n(henüz boş)\nBilgisayar uygulamaları:"));
    EXPECT_TRUE(en.contains("kendiliğinden çalışır):\n(yok)\n"));
    EXPECT_TRUE(en.contains("ve en fazla bir kez ara. Bu bağlantıda web araman yok. "));
    // Counted in UTF-8 bytes, where letters such as ş and ı take two. The floor catches a large
    // loss of text that the markers alone would miss.
    EXPECT_GT(en.toUtf8().size(), 9000);
}

TEST(SystemPromptText, NameRules)
{
    // A known name wins even when the flag says it was already asked for. Without a name, the flag
    // chooses between the two wordings.
    EXPECT_TRUE(SystemPrompt::nameRule("Ali", true).startsWith("Kullanıcının adı Ali."));
    EXPECT_TRUE(SystemPrompt::nameRule("", true).startsWith("Kullanıcının adını bilmiyorsun; daha önce sordun"));
    EXPECT_TRUE(SystemPrompt::nameRule("", false).startsWith("Kullanıcının adını henüz bilmiyorsun."));
}

TEST(SystemPromptText, CareFacts)
{
    // A fresh day still reports its water count of 0, while a missing meal, sleep or mood adds no
    // words.
    Care::Day today;
    EXPECT_EQ(SystemPrompt::careFacts(today, std::nullopt), QString("bugün 0 bardak su içti"));
    today.water = 3;
    today.lunch = true;
    today.slept = 5; // above 2 counts as 2
    today.mood = 1;
    // Without water or mood, yesterday adds nothing to the sentence, just as if no day had been
    // passed.
    Care::Day yesterday;
    EXPECT_EQ(SystemPrompt::careFacts(today, yesterday),
              QString("bugün 3 bardak su içti, öğle yemeğini yedi, dün gece kötü uyuduğunu söyledi, günü fena değil "
                      "geçti dedi"));
    // A mood alone is enough to bring yesterday in, and its water count of 0 is then mentioned as
    // well. With the mood cleared and 2 glasses set, the sentence ends after the water.
    yesterday.mood = 2;
    EXPECT_TRUE(SystemPrompt::careFacts({}, yesterday).endsWith(", dün 0 bardak su içmişti ve zor bir gün geçirmişti"));
    yesterday.mood.reset();
    yesterday.water = 2;
    today.lunch = false;
    EXPECT_TRUE(SystemPrompt::careFacts({}, yesterday).endsWith(", dün 2 bardak su içmişti"));
}

TEST(SystemPromptText, MemoryKeepsTheNewestNotesThatFitFourThousandCharacters)
{
    // The list runs from oldest to newest. Selection starts at the newest end, but the kept notes
    // come out in their original order, so a, b, c survive and the o note at the front drops out.
    const QString older(1000, 'o');
    QStringList notes{older};
    for (const char c : {'a', 'b', 'c'})
        notes << QString(1000, c);
    // 3 × (1002 + 9) = 3033 used; a fourth would make 4035.
    const QString kept = SystemPrompt::memorySection(notes);
    EXPECT_EQ(kept, "- " + QString(1000, 'a') + "\n        - " + QString(1000, 'b') + "\n        - " + QString(1000, 'c'));

    // A newest note past 3998 characters keeps none, and says nothing.
    EXPECT_EQ(SystemPrompt::memorySection({"kısa", QString(3999, 'x')}), QString());
    // The dash and blank count towards the limit: 3998 + 2 = 4000 just fits and leaves no room for
    // the older note. With 3999 the sum is 4001, and selection stops there without trying the
    // short older note.
    EXPECT_EQ(SystemPrompt::memorySection({"kısa", QString(3998, 'x')}), "- " + QString(3998, 'x'));
    // No notes at all gives the placeholder, unlike the case above where notes exist but none fits
    // and the result is empty.
    EXPECT_EQ(SystemPrompt::memorySection({}), QString("(henüz boş)"));
}

class SystemPromptInputs : public HomeTest {};

// Values are written in their raw stored form, padded with blanks where trimming matters, so the
// checks cover the reading as well as the passing on.
TEST_F(SystemPromptInputs, AreReadAfreshFromSettingsMemoryAndJobs)
{
    Defaults& settings = Defaults::standard();
    raw(settings).set(Lang::key, QStringLiteral("en"));
    raw(settings).set("kullaniciAdi", QStringLiteral("  \t "));
    raw(settings).set("adSoruldu", true);
    raw(settings).set("zumbakAdi", QStringLiteral(" Pamuk "));
    raw(settings).set("izlemeListesi", QJsonArray{"AAPL"});
    // Day 6 comes out as "cuma", Friday, so the week is not counted from Monday as 1, the way
    // QDate does it. Hour 9 and minute 0 are padded to "09:00".
    Jobs::store(settings, {Job{"Haberler", "haberleri özetle", 9, 0, 6, std::nullopt}});
    ASSERT_TRUE(Paths::makePrivateDir(Paths::dataDir()));
    const MemoryFile memory(Paths::dataDir());
    ASSERT_TRUE(memory.store({"bir not"}).ok());
    Care care(settings);
    const SystemPrompt::Inputs in = SystemPrompt::gather(settings, care, memory, {Mode{"1", "Benim", "yap", {}}},
                                                         QDateTime::currentDateTime(), false);
    EXPECT_EQ(in.monsterName, QString("Pamuk"));
    EXPECT_TRUE(in.userName.isEmpty()); // only blanks: no name
    EXPECT_TRUE(in.nameAsked);
    EXPECT_EQ(in.languageName, QString("İngilizce"));
    EXPECT_EQ(in.watchList, QStringList{"AAPL"});
    EXPECT_EQ(in.modeNames, QStringList{"Benim"});
    EXPECT_EQ(in.notes, QStringList{"bir not"});
    // The job line is Turkish although the interface is set to English, since it goes into the
    // Turkish prompt.
    EXPECT_EQ(in.jobs, QStringList{"Haberler (her cuma 09:00): haberleri özetle"});

    // The same care and memory objects are used again, so the new language name must come from
    // reading the settings at the time of the call.
    raw(settings).set(Lang::key, QStringLiteral("tr"));
    EXPECT_EQ(SystemPrompt::gather(settings, care, memory, {}, QDateTime::currentDateTime(), false).languageName,
              QString("Türkçe"));
}
