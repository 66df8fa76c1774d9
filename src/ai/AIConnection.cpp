/*
 * Gives a saved connection its identity, its key lookup, its help text and its JSON form. Saving
 * and loading both walk one table of JSON names, kTexts, and reach the matching member through
 * field(), so the two directions cannot drift apart. Loading is all or nothing: one bad entry
 * rejects the whole connection. The key itself stays out of the JSON; only the account name that
 * leads to it is written.
 */
#include "ai/AIConnection.h"

#include "ai/Keychain.h"
#include "base/Lang.h"

#include <QUuid>

#include <array>

namespace {

// Position i here must name the member at position i in field(); swapping two entries in one list
// alone would store texts under the wrong names. These strings are also the stored JSON names, so
// after renaming one, fromJson() rejects connections saved before.
constexpr std::array<const char*, 9> kTexts{"id",        "name",       "kind",   "address", "model",
                                            "workspace", "keyAccount", "status", "detail"};

// The pointer leads into `c`, so it is valid only as long as `c` lives. The index is not checked:
// callers stay within 0 to 8.
QString* field(AIConnection& c, int index)
{
    const std::array<QString*, 9> fields{&c.id,        &c.name,       &c.kind,   &c.address, &c.model,
                                         &c.workspace, &c.keyAccount, &c.status, &c.detail};
    return fields[index];
}

} // namespace

QString AIConnection::newID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

QString AIConnection::account() const
{
    // With id "4F2A" and no keyAccount the result is "ai-4F2A", so giving such a connection a new
    // id also changes where its key is looked up.
    return keyAccount.isEmpty() ? QStringLiteral("ai-") + id : keyAccount;
}

bool AIConnection::hasKey() const
{
    if (kind == QLatin1String("zumbak"))
        return true;
    // Views ask on the main thread: never wait for a locked keyring there.
    return Keychain::peek(account()).has_value();
}

QString AIConnection::hint() const
{
    if (kind == QLatin1String("zumbak"))
        return L("Anahtar gerekmez. Web araması da çalışır.", "No key needed. Web search works too.");
    if (kind == QLatin1String("claude"))
        return L("Anahtarı console.anthropic.com > API Keys bölümünden al. Web araması (haber, şirket araştırması) "
                 "yalnızca Claude'da çalışır.",
                 "Get a key at console.anthropic.com > API Keys. Web search (news, company research) only works "
                 "with Claude.");
    // Lower case makes the match ignore how the address was typed. The tests look for a substring
    // anywhere, and the first hit wins.
    const QString low = address.toLower();
    if (low.contains(QLatin1String("generativelanguage")))
        return L("Bedava: aistudio.google.com adresinde Google hesabınla gir, \"Get API key\" de, anahtarı buraya "
                 "yapıştır. Bedava kullanımda Google, gönderilenleri ürünlerini geliştirmek için kullanabilir; özel "
                 "dosyalar için Claude daha uygun.",
                 "Free: sign in at aistudio.google.com, click \"Get API key\" and paste it here. On the free tier "
                 "Google may use what you send to improve its products, so prefer Claude for private files.");
    if (low.contains(QLatin1String("localhost")))
        return L("Bilgisayarında Ollama açık olmalı. Anahtar gerekmez.",
                 "Ollama must be running on this computer. No key needed.");
    if (low.contains(QLatin1String("openrouter")))
        return L("Anahtarı openrouter.ai > Keys bölümünden al. Model adını OpenRouter'daki haliyle yaz.",
                 "Get a key at openrouter.ai > Keys. Type the model name exactly as OpenRouter lists it.");
    if (low.contains(QLatin1String("groq")))
        return L("Anahtarı console.groq.com > API Keys bölümünden al. Model adını Groq'taki haliyle yaz.",
                 "Get a key at console.groq.com > API Keys. Type the model name exactly as Groq lists it.");
    if (low.contains(QLatin1String("openai.com")))
        return L("Anahtarı platform.openai.com > API keys bölümünden al.",
                 "Get a key at platform.openai.com > API keys.");
    return L("OpenAI biçimini destekleyen her servis olur. Görsele bakabilmesi için modelin görsel desteklemesi "
             "gerekir.",
             "Any service with an OpenAI-compatible API works. To look at images, the model must support images.");
}

QJsonObject AIConnection::toJson() const
{
    QJsonObject object;
    // field() hands out writable pointers, which a const object cannot give.
    AIConnection copy = *this;
    for (int i = 0; i < int(kTexts.size()); ++i)
        object.insert(QLatin1String(kTexts[i]), *field(copy, i));
    if (checked)
        object.insert(QStringLiteral("checked"), *checked);
    return object;
}

std::optional<AIConnection> AIConnection::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    AIConnection c;
    for (int i = 0; i < int(kTexts.size()); ++i) {
        const QJsonValue text = object.value(QLatin1String(kTexts[i]));
        // A missing name yields an undefined value and fails here too, while an empty text passes.
        if (!text.isString())
            return std::nullopt;
        *field(c, i) = text.toString();
    }
    const QJsonValue checked = object.value(QLatin1String("checked"));
    if (checked.isDouble())
        c.checked = checked.toDouble();
    else if (!checked.isUndefined() && !checked.isNull())
        return std::nullopt;
    return c;
}
