#pragma once

#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

// The client of the program's own AI service: its address and endpoints,
// the header every request to it carries, a JSON post and the price quotes.
// Callers call from the main thread; completions come back there.
class AIServer {
public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;
    using PostDone = std::function<void(int status, const std::optional<QJsonObject>& reply)>;

    static constexpr int kPostTimeoutMs = 25'000;
    static constexpr int kQuoteTimeoutMs = 20'000;
    static constexpr int kMaxSymbols = 15;

    // The service's base address, fixed when the program is built; empty
    // when this build has none.
    static QString url();
    // Points the client at another address (tests, the self test).
    static void setUrl(const QString& url);
    // Only the built-in service's connections may be used.
    static bool locked();
    static bool available();

    // Endpoints; the AI ones are absent while the AI switch is off.
    static std::optional<QUrl> messagesURL(bool ai);
    static std::optional<QUrl> usageURL(bool ai);
    static std::optional<QUrl> imageURL(bool ai);
    static std::optional<QUrl> feedbackURL();

    // The one common header, the answer language; callers add their own.
    static Headers headers();

    // Posts `body` as JSON; `done` gets the HTTP status (0 without an HTTP
    // answer, also when the service stays silent for `timeoutMs`) and the
    // reply when it is a JSON object. Never fails outward.
    static void post(const QUrl& url, const QJsonObject& body, PostDone done, int timeoutMs = kPostTimeoutMs);

    // The text under "message" in the reply's "error" object.
    static std::optional<QString> message(const std::optional<QJsonObject>& reply);

    // Prices of up to 15 symbols as a text for the AI; never fails outward.
    static void quotes(const QStringList& symbols, std::function<void(const QString&)> done,
                       bool ai);

private:
    static std::optional<QUrl> endpoint(const QString& path);
};
