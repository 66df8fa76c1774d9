#pragma once

#include <QLatin1String>
#include <QString>

#include <array>
#include <string_view>

// A tool's name as the model calls it, kept as the wire has it. Only the
// catalogue's constants (`ToolNames::rapor_ac`) are names: none can be made
// from a text elsewhere, so a misspelt one does not compile.
class ToolName {
public:
    // No tool: what an empty table slot holds.
    constexpr ToolName() = default;
    QString text() const { return QString::fromLatin1(m_name.data(), qsizetype(m_name.size())); }
    operator QString() const { return text(); } // NOLINT: a name is its wire text
    constexpr std::string_view view() const { return m_name; }
    constexpr bool operator==(const ToolName& other) const { return m_name == other.m_name; }
    friend bool operator==(const ToolName& name, const QString& text)
    {
        return text == QLatin1String(name.m_name.data(), qsizetype(name.m_name.size()));
    }

private:
    friend struct ToolNames;
    constexpr explicit ToolName(std::string_view name)
        : m_name(name)
    {
    }

    std::string_view m_name;
};

// The names of every tool the engines are offered, spelt as the model calls
// them (Turkish, and never changed: saved conversations and the system
// prompt name them too).
struct ToolNames {
    // The catalogue, in the order both engines offer it.
    static constexpr ToolName masaustunu_listele{"masaustunu_listele"};
    static constexpr ToolName karni_listele{"karni_listele"};
    static constexpr ToolName klasorle{"klasorle"};
    static constexpr ToolName masaustunden_ye{"masaustunden_ye"};
    static constexpr ToolName masaustunun_hepsini_ye{"masaustunun_hepsini_ye"};
    static constexpr ToolName tukur{"tukur"};
    static constexpr ToolName her_seyi_geri_koy{"her_seyi_geri_koy"};
    static constexpr ToolName buluta_kopyala{"buluta_kopyala"};
    static constexpr ToolName dosyalara_bak{"dosyalara_bak"};
    static constexpr ToolName claude_da_ac{"claude_da_ac"};
    static constexpr ToolName rapor_ac{"rapor_ac"};
    static constexpr ToolName belge_olustur{"belge_olustur"};
    static constexpr ToolName tablo_olustur{"tablo_olustur"};
    static constexpr ToolName sunum_olustur{"sunum_olustur"};
    static constexpr ToolName gorsel_uret{"gorsel_uret"};
    static constexpr ToolName notlara_yaz{"notlara_yaz"};
    static constexpr ToolName google_docs_ac{"google_docs_ac"};
    static constexpr ToolName zamanli_is_ekle{"zamanli_is_ekle"};
    static constexpr ToolName zamanli_is_sil{"zamanli_is_sil"};
    static constexpr ToolName adini_kaydet{"adini_kaydet"};
    static constexpr ToolName hatirla{"hatirla"};
    static constexpr ToolName unut{"unut"};
    static constexpr ToolName ekrana_bak{"ekrana_bak"};
    static constexpr ToolName dosya_tasi{"dosya_tasi"};
    static constexpr ToolName mod_kaydet{"mod_kaydet"};
    static constexpr ToolName yeniden_adlandir{"yeniden_adlandir"};
    static constexpr ToolName dosyalari_ac{"dosyalari_ac"};
    static constexpr ToolName sayfa_oku{"sayfa_oku"};
    static constexpr ToolName adres_ac{"adres_ac"};
    static constexpr ToolName panoya_kopyala{"panoya_kopyala"};
    static constexpr ToolName disk_tara{"disk_tara"};
    static constexpr ToolName fiyat_bak{"fiyat_bak"};
    static constexpr ToolName izleme_listesini_ayarla{"izleme_listesini_ayarla"};
    // The chat engine's own after the catalogue: full access, live status, system.
    static constexpr ToolName komut_calistir{"komut_calistir"};
    static constexpr ToolName applescript_calistir{"applescript_calistir"};
    static constexpr ToolName klasoru_listele{"klasoru_listele"};
    static constexpr ToolName dosya_oku{"dosya_oku"};
    static constexpr ToolName dosya_yaz{"dosya_yaz"};
    static constexpr ToolName canli_durum{"canli_durum"};
    static constexpr ToolName sistem_durumu{"sistem_durumu"};
    static constexpr ToolName uygulama_kapat{"uygulama_kapat"};

    // Every name, in the order the chat engine offers them.
    static constexpr std::array<ToolName, 41> all{
        masaustunu_listele, karni_listele, klasorle, masaustunden_ye, masaustunun_hepsini_ye, tukur,
        her_seyi_geri_koy, buluta_kopyala, dosyalara_bak, claude_da_ac, rapor_ac, belge_olustur, tablo_olustur,
        sunum_olustur, gorsel_uret, notlara_yaz, google_docs_ac, zamanli_is_ekle, zamanli_is_sil, adini_kaydet,
        hatirla, unut, ekrana_bak, dosya_tasi, mod_kaydet, yeniden_adlandir, dosyalari_ac, sayfa_oku, adres_ac,
        panoya_kopyala, disk_tara, fiyat_bak, izleme_listesini_ayarla, komut_calistir, applescript_calistir,
        klasoru_listele, dosya_oku, dosya_yaz, canli_durum, sistem_durumu, uygulama_kapat,
    };
};
