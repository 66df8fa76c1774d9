#pragma once

#include "platform/Setting.h"
#include "privacy/BrainOutput.h"

#include <QHash>
#include <QImage>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class Defaults;
class Prompter;

// The privacy shield and the sensitive-data detectors it rests on.
//
// The static members are pure tests: is a file name private, which card
// numbers, IBANs, identity numbers or passport lines does a text hold, and
// the text with them masked. Nothing there reads settings, files or the
// network.
//
// The shield (one per program, handed out by the frame) decides for any file whether it may be
// named to, read for or sent to the AI; it hands out placeholder tokens for
// hidden files, masks logs and filters every tool result. Any thread may
// call it; the lock covers only the token maps and the content cache and is
// never held while a file is read or recognised.
class Privacy {
public:
    // ---- detectors -------------------------------------------------------

    static const QStringList& stems();
    static const QStringList& phrases();

    // Turkish-aware folding: ı and İ to i, marks and widths dropped, lower
    // case, every character that is no letter or number made one blank.
    static QString fold(const QString& text);
    // True when a file name (or any line) looks like a bank, card, payslip,
    // tax, passport, identity, licence or password document.
    static bool sensitiveName(const QString& name);

    static bool luhn(const QString& digits);
    static QStringList cardNumbers(const QString& text);
    static QStringList ibans(const QString& text);
    static QStringList turkishIDs(const QString& text);
    static QStringList spanishIDs(const QString& text);
    static bool passportLines(const QString& text);

    // What a content check found. Verdicts keep the kind and word it only
    // when shown, so a cached one speaks the language of the moment.
    enum class Finding { card, iban, passport, id, uncheckable };
    // The first kind found, in priority order: card, IBAN, passport,
    // identity number.
    static std::optional<Finding> sensitiveFinding(const QString& text);
    // The kind in the current language, phrased to fit the reason texts.
    static QString wording(Finding finding);
    // The wording of the first kind found.
    static std::optional<QString> sensitiveText(const QString& text);
    // Card numbers, IBANs and identity numbers replaced by "[gizli]".
    static QString redact(const QString& text);
    // For the logs, which keep the user's words as typed or pasted: the same
    // numbers however they are written (dotted, dashed, spaced, full-width,
    // URL-encoded) and the AI providers' API keys, replaced by "[gizli]".
    static QString redactLog(const QString& text);

    static QString recognizeText(const QImage& image);
    static std::optional<QString> imageReason(const QImage& image);

    // ---- the shield ------------------------------------------------------

    static constexpr const char* kEnabledKey = "gizlilikKalkani";
    static constexpr const char* kFoldersKey = "gizliKlasorler";
    static constexpr const char* kUnlockedKey = "kilidiAcik";
    static constexpr Setting<bool> enabledSetting{kEnabledKey, true};
    static inline const Setting<QStringList> foldersSetting{kFoldersKey, QStringList()};
    static inline const Setting<QJsonObject> unlockedSetting{kUnlockedKey, QJsonObject()};
    // Posted by the chat page to ask for the Private files window.
    static constexpr const char* kOpenPrivacyNotification = "nomletOpenPrivacy";

    // Limits of the content check.
    static constexpr qint64 kMaxTextBytes = 2'000'000;
    static constexpr int kMaxPdfTextPages = 40;
    static constexpr int kMaxPdfScannedPages = 3;
    static constexpr int kScannedTextMinimum = 40;

    // Given a path inside the belly, the path the item was eaten from.
    using OriginalLookup = std::function<std::optional<QString>(const QString& path)>;

    // A shield on its own token table and cache, over `settings`.
    explicit Privacy(Defaults* settings);
    Privacy(const Privacy&) = delete;
    Privacy& operator=(const Privacy&) = delete;

    bool enabled() const;
    void setEnabled(bool on);
    QStringList folders() const;
    void setFolders(const QStringList& folders);
    QMap<QString, double> unlocked() const;
    void setUnlocked(const QMap<QString, double>& unlocked);
    OriginalLookup originalFor() const;
    void setOriginalFor(OriginalLookup lookup);

    // Paths are absolute file paths, as a file URL's path.
    bool isUnlocked(const QString& path) const;
    bool inProtectedFolder(const QString& path) const;
    bool hiddenByName(const QString& path) const;
    std::optional<QString> blockReason(const QString& path, bool checkContent = true);
    // Independent of the switch and of unlocks; cached by path and
    // modification time. Content that cannot be examined (a picture that
    // does not decode, a FIFO, a file that cannot be opened) gives a reason
    // too, so that it is never sent unchecked.
    std::optional<QString> contentReason(const QString& path);

    QString token(const QString& path);
    std::optional<QString> pathForToken(const QString& token) const;
    static bool isToken(const QString& text);
    QString displayName(const QString& path);
    QString refusal(const QString& path, const QString& reason);

    QString maskLog(const QString& text) const;
    BrainOutput filter(const BrainOutput& output);

    // The two-step confirmation; must run on the main thread.
    bool unlockWithConfirmation(const QString& path, Prompter& prompter);
    void relock(const QString& path);

    // The standardised form of a path: absolute, "." and ".." resolved,
    // no final slash; symbolic links are kept.
    static QString standardized(const QString& path);

private:
    struct Verdict {
        qint64 modified; // nanoseconds since 1970
        std::optional<Finding> finding;
    };

    Defaults& settings() const;
    QStringList paths(const QString& path) const;
    std::optional<Finding> judgeContent(const QString& path) const;

    Defaults* m_defaults;
    mutable QMutex m_lock;
    QHash<QString, QString> m_tokenByPath;
    QHash<QString, QString> m_pathByToken;
    QHash<QString, Verdict> m_contentCache;
    mutable QMutex m_lookupLock;
    OriginalLookup m_originalFor;
};
