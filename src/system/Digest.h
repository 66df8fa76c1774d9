#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>

struct evp_md_ctx_st;

// SHA-256 fed in pieces (OpenSSL EVP).
class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void add(const char* data, std::size_t length);
    void add(const QByteArray& bytes) { add(bytes.constData(), std::size_t(bytes.size())); }
    // The 32-byte digest; the object must not be fed afterwards.
    QByteArray finish();

    static QByteArray of(const QByteArray& bytes);

private:
    evp_md_ctx_st* m_ctx;
};

// The one hex form of digests in the program: two lowercase digits per byte,
// no separators.
QString hexText(const QByteArray& digest);
