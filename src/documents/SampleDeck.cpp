/*
 * Builds a fixed deck in memory and hands it to the PPTX writer in the ocean theme. Slides are
 * first made with their common fields, then the comparison and chart slides get their extra texts
 * by position in the list. The cover is not in that list; its title and subtitle travel
 * separately.
 */
#include "SampleDeck.h"

#include "PptxWriter.h"
#include "Theme.h"

Slides::SampleDeck Slides::sample()
{
    const QString pupil = QStringLiteral("Deniz Yılmaz");
    const QString person = QStringLiteral("Jacques-Yves Cousteau");
    // Image and credit stay empty, so "foto" comes without a picture and contentXML draws it with
    // the section design.
    const auto slide = [](const QString& layout, const QString& title, const QStringList& bullets) {
        Slide s;
        s.layout = layout;
        s.title = title;
        s.bullets = bullets;
        s.notes = QStringLiteral("Bu slaytta dinleyiciye ana fikri iki cümleyle anlat.");
        return s;
    };

    SampleDeck deck;
    deck.title = QStringLiteral("Okyanusları Kurtarmak");
    deck.subtitle = QStringList{pupil, "Coğrafya", "10-B"}.join(QStringLiteral(" · "));
    // The bullets follow the "left | right" form that the text helpers split: as a chart point,
    // "2000 | 234" is labelled 2000 and has the value 234. Order matters, as two slides are
    // reached by index afterwards.
    deck.slides = {
        slide("maddeler", "Okyanuslar her yıl daha sıcak",
              {"Son 40 yılda yüzey ısısı 0,9 °C arttı", "Mercan resiflerinin yarısı risk altında",
               "Balıkçılık 3 milyar insanı besliyor"}),
        slide("bolum", "Bölüm 1: Neden önemli?", {"Gezegenin %71'i su"}),
        slide("soz", person,
              {"Deniz bir kez büyüsünü yaptı mı, insanı sonsuza dek merak ağına hapseder.", person}),
        slide("rakamlar", "Rakamlarla okyanuslar",
              {"%71 | Dünya yüzeyinin okyanus olan kısmı", "%50 | Soluduğumuz oksijenin kaynağı",
               "3 mlr | Okyanustan beslenen insan", "0,9 °C | 40 yıldaki ısınma"}),
        slide("karsilastirma", "Plastik mi, yeniden kullanım mı?", {}),
        slide("adimlar", "Ne yapabiliriz?",
              {"Plastik kullanımını azalt", "Sahil temizliğine katıl", "Sürdürülebilir balık seç", "Farkındalık yay"}),
        slide("grafik", "Plastik üretimi 20 yılda ikiye katlandı",
              {"2000 | 234", "2005 | 263", "2010 | 313", "2015 | 381", "2020 | 435", "2025 | 475"}),
        slide("zaman", "Okyanusları koruma yolculuğu",
              {"1972 | Londra Sözleşmesi", "1982 | BM Deniz Hukuku", "2015 | Paris Anlaşması",
               "2023 | Açık Deniz Antlaşması"}),
        slide("kartlar", "Okyanusu tehdit eden üç şey",
              {"Isınma | Su sıcaklığı mercanları ağartıyor", "Plastik | Her yıl 11 milyon ton denize karışıyor",
               "Aşırı avlanma | Balık stoklarının üçte biri tükenmek üzere"}),
        slide("foto", "Her nefesimizin yarısı okyanustan geliyor", {"Onu korumak, kendimizi korumak demek."}),
        slide("kapanis", "Teşekkürler!", {"Sorular?", pupil + " · deniz.yilmaz@okul.example"}),
    };
    // Index 4 is "karsilastirma", whose bullets are empty because its text sits in the two
    // columns. The reference points into the list, so add no slides while it is in use.
    Slide& comparison = deck.slides[4];
    comparison.leftTitle = QStringLiteral("Tek kullanımlık plastik");
    comparison.left = {"Ucuz ve kolay", "400 yılda çözünür", "Mikroplastik bırakır"};
    comparison.rightTitle = QStringLiteral("Yeniden kullanılabilir");
    comparison.right = {"Başta pahalı", "Yıllarca kullanılır", "Atığı %80 azaltır"};
    // Index 6 is "grafik"; a slide inserted before it shifts this index.
    deck.slides[6].caption = QStringLiteral("Milyon ton / yıl · Kaynak: OECD");
    return deck;
}

Result<QString> Slides::writeSample(const QString& folder)
{
    const SampleDeck deck = sample();
    return writePPTX(deck.title, deck.subtitle, deck.slides, Theme::named("okyanus"), folder, "ornek-sunum");
}
