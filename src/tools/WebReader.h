#pragma once

#include <QHostAddress>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

// Reads one public web page or online PDF as text for the model. Never
// reads the computer itself or the local network: not by name, not by any
// literal form of an address, not by what a name resolves to, and not
// through a redirect; sends no cookies and no credentials. Answers are
// Turkish texts for the model; nothing fails outward.
class WebReader {
public:
    // Only a site's home page is read without a question, and an address
    // that stands whole in the user's words or in a page read before.
    struct Hands {
        // The permission question; true when the user allowed.
        std::function<bool(const QString& title, const QString& reason, const QString& detail)> confirm;
        // The address stands whole in the conversation's words and pages.
        std::function<bool(const QString& address)> said;
        // Where the text of a page about to be read goes once it is read.
        std::function<std::function<void(const QString& text)>()> reading;
    };
    // Lets tests reach their own server on this computer: loopback at
    // `port` only, and names pinned to addresses ("host:port:address", as
    // curl takes them). Only test code builds one; the program never does, and
    // a published release ignores it.
    struct TestAccess {
        quint16 port = 0;
        QStringList resolve;
    };

    static constexpr int kTimeoutMs = 25'000;
    static constexpr int kHtmlBytes = 3'000'000;
    static constexpr int kTextLimit = 15000;
    static constexpr int kMaxRedirects = 10;
    // An answer past this size is not taken in.
    static constexpr qint64 kMaxBody = 64LL * 1024 * 1024;
    static constexpr const char* kUserAgent =
        "Mozilla/5.0 (X11; Linux x86_64; rv:115.0) Gecko/20100101 Firefox/115.0 Nomlet";

    explicit WebReader(Hands hands);
    WebReader(Hands hands, TestAccess access);

    // Reads `address`; `done` runs exactly once on the main thread: at once
    // for an address refused before any request, later otherwise.
    void read(const QString& address, std::function<void(const QString&)> done) const;

    // The address is of this computer or the local network, and not the
    // tests' own server: it is never read.
    bool inside(const QUrl& url) const;
    // Hosts of this computer, of the local network and of private ranges,
    // judged on the text alone (every literal form of an address included).
    static bool isPrivateHost(const QString& host);
    // Addresses of this computer, of the local network and of reserved ranges.
    static bool isPrivateAddress(const QHostAddress& address);
    // The readable text of a page: a title line and at most `limit`
    // characters of body.
    static QString pageText(const QString& html, int limit);
    // The few named and every numeric character reference, in one pass.
    static QString decodeReferences(const QString& text);
    // What a request gave: the text for the model, and whether it is a page's.
    struct Fetched {
        QString text;
        bool page = false;
    };
    // The request itself, blocking; any thread.
    static Fetched fetch(const QUrl& url, const QString& languageCode, const TestAccess& access);

private:
    bool allowedLoopback(const QUrl& url) const;

    Hands m_hands;
    TestAccess m_access;
};
