/*
 * Holds the list of tools offered to the model against a hand-written table and a set of rules
 * about wording and schemas. The table in expected() and the result of catalogue() are compared by
 * position, so order is as much a part of the contract as the names. Tests that need the full
 * offer append the launch entries, which take indexes 33 to 40 after the catalogue's 0 to 32. Most
 * tests only read names, texts and schemas; one runs each handler without a desk, and the last
 * sends the tools through the chat engine to a fake provider and reads back the request bodies.
 */
#include "../ai/EngineFixture.h"

#include "support/PrivateDisplay.h"
#include "privacy/Safety.h"
#include "tools/DeskTools.h"
#include "tools/ToolCatalogue.h"
#include "tools/ToolNames.h"
#include "support/SettingsTestDoor.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QRegularExpression>
#include <QSet>

#include <functional>
#include <string_view>
#include <type_traits>

using ToolCatalogue::Kind;

namespace {

// One row of the table: what the entry at the same index in the catalogue must look like.
struct Expected {
    const char* name;
    Kind kind;
    QStringList required;
    QStringList properties; // sorted
};

// Both engines' first 33, in the order the model is offered them.
const QList<Expected>& expected()
{
    // Built once and handed out by reference. The position of a row is itself checked, so a tool
    // added, removed or moved among these needs the same change here and in the counts of 33 and
    // 41 further down.
    static const QList<Expected> rows = {
        {"masaustunu_listele", Kind::text, {}, {}},
        {"karni_listele", Kind::text, {}, {}},
        {"klasorle", Kind::text, {"klasor", "names"}, {"klasor", "names"}},
        {"masaustunden_ye", Kind::text, {"names"}, {"names"}},
        {"masaustunun_hepsini_ye", Kind::text, {}, {}},
        {"tukur", Kind::text, {"names"}, {"names"}},
        {"her_seyi_geri_koy", Kind::text, {}, {}},
        {"buluta_kopyala", Kind::text, {"names", "kaynak"}, {"kaynak", "klasor", "names"}},
        {"dosyalara_bak", Kind::looking, {"names", "kaynak"}, {"kaynak", "names"}},
        {"claude_da_ac", Kind::slow, {"istek"}, {"istek", "kaynak", "names"}},
        {"rapor_ac", Kind::slow, {"baslik", "html"}, {"baslik", "html"}},
        {"belge_olustur", Kind::slow, {"ad", "tur", "icerik"}, {"ac", "ad", "icerik", "tur"}},
        {"tablo_olustur", Kind::text, {"ad", "sayfalar"}, {"ac", "ad", "sayfalar"}},
        {"sunum_olustur", Kind::slow, {"baslik", "slaytlar"},
         {"alt_baslik", "baslik", "duzelt", "kapak_foto", "renk", "slaytlar", "tur", "uygulama"}},
        {"gorsel_uret", Kind::slow, {"istek"}, {"ad", "bicim", "istek"}},
        {"notlara_yaz", Kind::text, {"baslik", "html"}, {"baslik", "html"}},
        {"google_docs_ac", Kind::text, {"baslik", "html"}, {"baslik", "html", "tur"}},
        {"zamanli_is_ekle", Kind::text, {"ad", "talimat", "saat"}, {"ad", "gun", "saat", "talimat"}},
        {"zamanli_is_sil", Kind::text, {"ad"}, {"ad"}},
        {"adini_kaydet", Kind::text, {"ad"}, {"ad"}},
        {"hatirla", Kind::text, {"not"}, {"not"}},
        {"unut", Kind::text, {"ifade"}, {"ifade"}},
        {"ekrana_bak", Kind::slow, {}, {}},
        {"dosya_tasi", Kind::text, {"kaynak", "hedef_klasor", "neden"}, {"hedef_klasor", "kaynak", "neden"}},
        {"mod_kaydet", Kind::text, {"ad", "talimat"}, {"ad", "talimat"}},
        {"yeniden_adlandir", Kind::text, {"eski", "yeni"}, {"eski", "yeni"}},
        {"dosyalari_ac", Kind::text, {"names", "kaynak"}, {"kaynak", "names"}},
        {"sayfa_oku", Kind::slow, {"url"}, {"url"}},
        {"adres_ac", Kind::text, {"url"}, {"url"}},
        {"panoya_kopyala", Kind::text, {"metin"}, {"metin"}},
        {"disk_tara", Kind::slow, {}, {}},
        {"fiyat_bak", Kind::slow, {"semboller"}, {"semboller"}},
        {"izleme_listesini_ayarla", Kind::text, {"sirketler"}, {"sirketler"}},
    };
    return rows;
}

// Builds a fresh catalogue on every call. The weak pointer is empty, so locking it yields null:
// names, texts and schemas can be read without a desk, and a handler that is started finds none.
QList<Brain::Tool> catalogue()
{
    return ToolCatalogue::make(std::weak_ptr<DeskTools>());
}

// Every property schema uses only the keys a provider is given.
void expectPlainSchema(const QString& where, const QJsonObject& schema)
{
    // An unlisted key fails at whatever depth it appears, because the function calls itself for
    // array items and nested properties with the same two lists.
    static const QStringList allowed = {"type", "description", "enum", "items", "properties", "required"};
    static const QStringList types = {"string", "array", "boolean", "object"};
    for (const QString& key : schema.keys())
        EXPECT_TRUE(allowed.contains(key)) << where.toStdString() << ": " << key.toStdString();
    // A missing type fails too: the absent value reads as an empty string, which is not in the
    // list.
    EXPECT_TRUE(types.contains(schema.value("type").toString())) << where.toStdString();
    // An array must say what it holds. Without "items" the call receives an empty object, which
    // then fails the type check.
    if (schema.value("type") == QLatin1String("array"))
        expectPlainSchema(where + "[]", schema.value("items").toObject());
    // Without nested properties this is empty and the recursion ends. The path grows on the way
    // down, so a failure inside the slides reads like sunum_olustur.slaytlar[].baslik.
    const QJsonObject nested = schema.value("properties").toObject();
    for (auto it = nested.begin(); it != nested.end(); ++it)
        expectPlainSchema(where + '.' + it.key(), it.value().toObject());
}

} // namespace

TEST(Catalogue, NamesOrderKindsAndRequiredListsOfAll33)
{
    const QList<Brain::Tool> tools = catalogue();
    // Asserted rather than expected, as the loop below indexes both lists up to 32.
    ASSERT_EQ(tools.size(), 33);
    ASSERT_EQ(ToolCatalogue::kinds().size(), 33);
    for (int i = 0; i < 33; ++i) {
        const Expected& e = expected()[i];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(tools[i].name, QString(e.name));
        // The kinds are a separate list that runs parallel to the tools, so reordering one without
        // the other shows up here.
        EXPECT_EQ(ToolCatalogue::kinds()[i], e.kind);
        EXPECT_EQ(tools[i].required, e.required);
        // Whole key lists are compared, so an extra property fails just as a missing one does.
        QStringList keys = tools[i].properties.keys();
        keys.sort();
        EXPECT_EQ(keys, e.properties);
        EXPECT_FALSE(tools[i].description.isEmpty());
        // The properties are wrapped in an object schema so that the walk can start at the tool
        // itself and its arguments get checked as nested schemas.
        expectPlainSchema(e.name, QJsonObject{{"type", "object"}, {"properties", tools[i].properties}});
        // The key has to be present even when nothing is required, as for masaustunu_listele with
        // its empty list.
        EXPECT_TRUE(Brain::schema(tools[i]).contains("required"));
    }
}

// A tool is named in code by the catalogue's constant alone: none can be
// made from a text, so a misspelt name does not compile. The constants are
// exactly what the chat engine offers, in its order; and a tool another
// entry's text sends the model to is one of them.
TEST(Catalogue, ToolNamesAreTheCataloguesConstants)
{
    // These are checked while compiling. Constructibility covers explicit constructors as well as
    // implicit ones; the QString line rules out implicit conversion.
    static_assert(!std::is_constructible_v<ToolName, const char*>);
    static_assert(!std::is_constructible_v<ToolName, std::string_view>);
    static_assert(!std::is_convertible_v<QString, ToolName>);
    static_assert(ToolNames::rapor_ac.view() == "rapor_ac");

    // Launch entries go last, since the comparison with the constants below depends on order.
    const QList<Brain::Tool> tools = catalogue() + ToolCatalogue::makeLaunch({}, {}, {});
    QStringList offered;
    for (const Brain::Tool& t : tools)
        offered << t.name;
    QStringList constants;
    for (const ToolName& name : ToolNames::all)
        constants << name;
    EXPECT_EQ(constants, offered);
    // A set drops repeats, so 41 members mean that no name occurs twice. The comparison above
    // would miss a name doubled on both sides.
    EXPECT_EQ(QSet<QString>(constants.begin(), constants.end()).size(), 41);
    EXPECT_TRUE(ToolNames::canli_durum == QString("canli_durum"));
    EXPECT_FALSE(ToolNames::canli_durum == QString("canli_durumu"));

    // Argument names, nested ones too, are no tools but may be named.
    QStringList properties{Brain::kWebSearch};
    // A std::function, because the lambda has to call itself by name.
    const std::function<void(const QJsonObject&)> keys = [&](const QJsonObject& schema) {
        // Ends the recursion: a schema without "items" passes an empty object on, and that would
        // otherwise call itself forever.
        if (schema.isEmpty())
            return;
        const QJsonObject nested = schema.value("properties").toObject();
        properties << nested.keys();
        for (const QJsonValue& value : nested)
            keys(value.toObject());
        keys(schema.value("items").toObject());
    };
    for (const Brain::Tool& t : tools)
        keys(QJsonObject{{"properties", t.properties}});
    // Matches lower-case words joined by at least one underscore, standing alone. "rapor_ac" is
    // found; "names" has no underscore, "x.rapor_ac" follows a dot and "rapor_ac2" runs on, so
    // these are passed over.
    const QRegularExpression snake("(?<![\\w.])[a-z]+(?:_[a-z]+)+(?![\\w])");
    // Counts the matches, so that a pattern which finds nothing cannot let the loop pass
    // unnoticed.
    int named = 0;
    for (const Brain::Tool& t : tools)
        for (auto match = snake.globalMatch(t.description); match.hasNext(); ++named) {
            const QString word = match.next().captured();
            EXPECT_TRUE(offered.contains(word) || properties.contains(word))
                << t.name.toStdString() << " names " << word.toStdString();
        }
    EXPECT_GE(named, 8); // the texts do send the model to other tools
}

TEST(Catalogue, SharedSchemasAndTheEntriesThatDiffer)
{
    const QList<Brain::Tool> tools = catalogue();
    // Returns a copy of the entry with this name. The search result is dereferenced directly, so
    // the name must be one of the catalogue's own 33; launch entries are not in this list.
    const auto tool = [&](const char* name) {
        return *std::find_if(tools.begin(), tools.end(), [&](const Brain::Tool& t) { return t.name == name; });
    };
    // Compared as a whole object below, so a changed description or an added key fails as well.
    const QJsonObject names{{"type", "array"},
                            {"items", QJsonObject{{"type", "string"}}},
                            {"description", "Dosya adları, listelemede göründüğü gibi birebir."}};
    const QJsonObject source{{"type", "string"},
                             {"enum", QJsonArray{"karin", "masaustu"}},
                             {"description", "Dosyaların şu an nerede olduğu."}};
    EXPECT_EQ(tool("dosyalara_bak").properties.value("names").toObject(), names);
    EXPECT_EQ(tool("dosyalara_bak").properties.value("kaynak").toObject(), source);
    EXPECT_EQ(tool("buluta_kopyala").properties.value("klasor").toObject().value("description").toString(),
              QString("İsteğe bağlı alt klasör adı, örn. Ekran Görüntüleri."));
    EXPECT_EQ(tool("klasorle").properties.value("klasor").toObject().value("description").toString(),
              QString("Klasörün adı, örn. Faturalar"));
    // A path, not the shared source.
    EXPECT_FALSE(tool("dosya_tasi").properties.value("kaynak").toObject().contains("enum"));
    for (const char* name : {"fiyat_bak", "izleme_listesini_ayarla"}) {
        // Both tools have a single property, as the table shows, so the first one is the list
        // whatever its name is.
        const QJsonObject list = tool(name).properties.begin().value().toObject();
        EXPECT_EQ(list, (QJsonObject{{"type", "array"}, {"items", QJsonObject{{"type", "string"}}}})) << name;
    }
    EXPECT_FALSE(tool("google_docs_ac").properties.value("baslik").toObject().contains("description"));
    EXPECT_FALSE(tool("panoya_kopyala").properties.value("metin").toObject().contains("description"));
    EXPECT_EQ(tool("sayfa_oku").properties, tool("adres_ac").properties);
    const QJsonObject slide = tool("sunum_olustur").properties.value("slaytlar").toObject().value("items").toObject();
    EXPECT_EQ(slide.value("properties").toObject().size(), 11);
    EXPECT_EQ(slide.value("required").toArray(), QJsonArray{"baslik"});
    EXPECT_EQ(tool("sunum_olustur").description.count('\n'), 17);
    EXPECT_EQ(tool("gorsel_uret").description.count('\n'), 2);
    EXPECT_EQ(tool("masaustunu_listele").description, QString("Masaüstündeki dosya ve klasörleri değişme zamanlarıyla listeler."));
    EXPECT_EQ(tool("zamanli_is_ekle").properties.value("gun").toObject().value("description").toString(),
              QString("\"her gün\" ya da haftanın bir günü: pazartesi, salı, çarşamba, perşembe, cuma, cumartesi, pazar."));
}

TEST(Catalogue, TheInterfaceLanguageChangesNothing)
{
    TestHome home;
    // Rebuilds the catalogue on each call, so a text that followed the language setting when built
    // would differ between two results.
    const auto wire = [] {
        QJsonArray all;
        for (const Brain::Tool& t : catalogue())
            all << QJsonObject{{"name", t.name}, {"description", t.description}, {"input", Brain::schema(t)}};
        return all;
    };
    raw(Defaults::standard()).set("dil", "tr");
    const QJsonArray turkish = wire();
    for (const char* language : {"en", "de", "ja"}) {
        raw(Defaults::standard()).set("dil", QString(language));
        EXPECT_EQ(wire(), turkish) << language;
    }
}

// What the model reads of every entry, nested schemas included, describes
// this computer: no other platform's machine, system, file manager, cloud or
// browser, and the shell the sandbox really runs.
TEST(Catalogue, EveryTextTheModelReadsDescribesThisComputer)
{
    const QString shell = QFileInfo(Safety::sandboxShell()).fileName();
    QStringList words{"Mac", "macOS", "Finder", "iCloud", "Safari", "zsh", "bash"};
    // The shell in use may be named, the other may not: with bash as the sandbox shell, "zsh"
    // stays forbidden. For a shell outside the list nothing is removed.
    words.removeAll(shell);
    // Letters of any alphabet count as part of a word, so "Macera" does not match "Mac", while
    // "Mac'te" does because an apostrophe is no letter.
    const QRegularExpression named("(?<!\\p{L})(" + words.join('|') + ")(?!\\p{L})");
    const std::function<void(const QJsonObject&, QStringList&)> described = [&](const QJsonObject& schema,
                                                                                 QStringList& texts) {
        if (schema.isEmpty())
            return;
        if (schema.contains("description"))
            texts << schema.value("description").toString();
        described(schema.value("items").toObject(), texts);
        const QJsonObject nested = schema.value("properties").toObject();
        for (auto it = nested.begin(); it != nested.end(); ++it)
            described(it.value().toObject(), texts);
    };
    const QList<Brain::Tool> tools = catalogue() + ToolCatalogue::makeLaunch({}, {}, {});
    // Asserted because tools[33], the first launch entry, is read after the loop.
    ASSERT_EQ(tools.size(), 41);
    for (const Brain::Tool& t : tools) {
        QStringList texts{t.description};
        described(QJsonObject{{"properties", t.properties}}, texts);
        for (const QString& text : texts)
            EXPECT_FALSE(named.match(text).hasMatch()) << t.name.toStdString() << ": " << text.toStdString();
    }
    EXPECT_TRUE(tools[33].description.contains("kabuk (" + shell + ")")) << tools[33].description.toStdString();
}

// The renaming alone says what it lacks, and the drawing that it was asked
// for nothing (before it needs the desk). The document waits for its photo
// search, which ends at once without a service; the report page is the
// chat's work.
TEST(Catalogue, HandlersWithoutTheirDeskAnswerEmpty)
{
    const QHash<QString, QString> own = {{"yeniden_adlandir", "Eksik bilgi."}, {"gorsel_uret", "Resim isteği boş."}};
    for (const Brain::Tool& t : catalogue()) {
        // The marker tells a handler that answered with an empty text from one that has not
        // answered. If it is still there when the wait ends, the comparison fails.
        Brain::Output got{"unset", {}};
        t.start(QJsonObject{}, [&](const Brain::Output& out) { got = out; });
        waitFor([&] { return got.text != "unset"; }, 1000);
        // A tool missing from the hash gets an empty string, so everything but the two named tools
        // must answer with nothing at all.
        const Brain::Output expected{own.value(t.name), {}};
        EXPECT_EQ(got, expected) << t.name.toStdString();
    }
}

// The catalogue as both wire formats send it, captured for the providers'
// client types (tools_wire_types).
class CatalogueOnTheWire : public EngineTest {};

TEST_F(CatalogueOnTheWire, BothFormatsCarryEverySchema)
{
    // With the eight entries the chat engine adds at launch.
    brain->tools = catalogue() + ToolCatalogue::makeLaunch({}, {}, {});
    useClaude();
    fake.queue(FakeProvider::message(QJsonArray{FakeProvider::text("Tamam.")}, "end_turn"));
    EXPECT_TRUE(ask("Merhaba").ok());
    // body(0) is the first request and body(1) the second, so another request sent between them
    // would shift the later checks.
    const QJsonArray sent = body(0).value("tools").toArray();
    ASSERT_GE(sent.size(), 33);
    for (int i = 0; i < 33; ++i) {
        const QJsonObject tool = sent[i].toObject();
        EXPECT_EQ(tool.value("name").toString(), QString(expected()[i].name));
        EXPECT_EQ(tool.value("input_schema").toObject(), Brain::schema(brain->tools[i]));
    }

    useCompatible(fake.base());
    brain->reset();
    fake.queue(FakeProvider::completion(QStringLiteral("Tamam.")));
    EXPECT_TRUE(ask("Merhaba").ok());
    const QJsonArray functions = body(1).value("tools").toArray();
    ASSERT_EQ(functions.size(), 41);
    // This format nests the schema under function.parameters instead of input_schema. Index 37 is
    // the fifth launch entry, and index 2 below is klasorle, which has required arguments.
    EXPECT_EQ(functions[37].toObject().value("function").toObject().value("parameters").toObject(),
              Brain::schema(brain->tools[37]));
    EXPECT_EQ(functions[2].toObject().value("function").toObject().value("parameters").toObject(),
              Brain::schema(brain->tools[2]));
}
