#pragma once

#include "platform/Setting.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class Defaults;
class Opener;
class Prompter;
class QNetworkAccessManager;
class QTimer;

// Looks for newer releases in a small JSON manifest on the maker's site,
// remembers the newest one, tells the frame about a new build once, and on
// request shows what is new and opens the download address in the browser.
// It never downloads or replaces the program itself. Main thread only.
class Updater : public QObject {
    Q_OBJECT
public:
    struct Release {
        qint64 build = 0;
        QString version; // "" when the manifest has none
        QString notes;   // in the UI language, "" when none
        QUrl download;
    };
    // `noSite`: this build has no site it may ask (none set, or a release
    // with a plain-http one); `failed`: the site did not answer usefully.
    enum class CheckResult { found, upToDate, failed, noSite };
    using ResultHandler = std::function<void(CheckResult)>;

    // The build settings; tests give their own.
    struct Config {
        QString site;          // scheme and host, no trailing slash
        qint64 currentBuild = 0;
        int firstCheckMs = 25'000;
        int intervalMs = 21'600'000;
    };

    static inline constexpr const char* announcedKey = "haberVerilenSurum";
    static constexpr Setting<qint64> announcedSetting{announcedKey, 0};
    // Only builds numbered above this check on their own; they are the
    // published releases, which accept only an https site.
    static inline constexpr qint64 kReleaseFloor = 200'000'000'000LL;

    // The running build number and version text (build settings).
    static qint64 currentBuild();
    static QString currentVersion();
    // The site of the build settings; empty when this build has none.
    static QString site();
    // "+12", "007" → the number; anything else → 0.
    static qint64 parseBuild(const QString& text);

    // `settings` keeps the announced build.
    explicit Updater(Defaults& settings, QObject* parent = nullptr); // the build settings
    Updater(const Config& config, Defaults& settings, QObject* parent = nullptr);
    ~Updater() override;

    // Where the alert and the browser go; unset, there is no alert.
    void setPrompter(Prompter* prompter) { m_prompter = prompter; }
    void setOpener(Opener* opener) { m_opener = opener; }

    const std::optional<Release>& available() const { return m_available; }

    // Called on the main thread when an automatic check finds a build that
    // was never announced before.
    std::function<void(const Release&)> onFound;

    // Automatic checks (only for release builds): 25 s after the call, then
    // every 6 hours.
    void start();
    // One check; `result` (manual checks) gets the answer on the main thread.
    // An empty handler makes it an automatic check.
    void check(ResultHandler result = {});
    // The new-version alert for `available`; nothing when none is known.
    void install();

    // The manifest address without its cache-busting query, and the default
    // download address.
    QUrl manifestUrl() const;
    QUrl defaultDownload() const;
    bool isRelease() const { return m_config.currentBuild > kReleaseFloor; }

signals:
    void availableChanged();

private:
    void finish(const QByteArray& body, int status, bool ok, const ResultHandler& result);
    void deliver(const ResultHandler& result, CheckResult value);
    bool siteAllowed() const;
    QUrl downloadFrom(const QString& text) const;

    Config m_config;
    Defaults& m_settings;
    std::optional<Release> m_available;
    QPointer<QTimer> m_timer;
    QNetworkAccessManager* m_manager = nullptr;
    Prompter* m_prompter = nullptr;
    Opener* m_opener = nullptr;
};
