/*
 * Wraps one OpenSSL digest context that lives as long as the object: the constructor starts the
 * hash, add feeds it in order, and finish ends it. Splitting the input differently does not change
 * the digest.
 */
#include "system/Digest.h"

#include <openssl/evp.h>

Sha256::Sha256()
    : m_ctx(EVP_MD_CTX_new())
{
    EVP_DigestInit_ex(m_ctx, EVP_sha256(), nullptr);
}

Sha256::~Sha256()
{
    EVP_MD_CTX_free(m_ctx);
}

void Sha256::add(const char* data, std::size_t length)
{
    if (length > 0)
        EVP_DigestUpdate(m_ctx, data, length);
}

QByteArray Sha256::finish()
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(m_ctx, digest, &length);
    return QByteArray(reinterpret_cast<const char*>(digest), int(length));
}

QByteArray Sha256::of(const QByteArray& bytes)
{
    Sha256 sha;
    sha.add(bytes);
    return sha.finish();
}

QString hexText(const QByteArray& digest)
{
    static const char digits[] = "0123456789abcdef";
    QString text;
    text.reserve(digest.size() * 2);
    for (char c : digest) {
        // char may be signed, and a negative value would shift to a negative index; as unsigned,
        // 0xa7 gives "a" and then "7".
        const auto byte = static_cast<unsigned char>(c);
        text += QLatin1Char(digits[byte >> 4]);
        text += QLatin1Char(digits[byte & 0x0f]);
    }
    return text;
}
