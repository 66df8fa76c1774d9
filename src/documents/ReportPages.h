#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class Opener;

// Report pages: a title and an HTML body as one self-contained page in the
// reports folder ("Raporlar"), opened in the browser. The body lives in a
// sandboxed frame of an outer page whose content security policy forbids
// every network access; in the frame only the page's own height script
// runs, never one of the body's (a script could still reach out through
// WebRTC, which no policy closes). Pictures come only as data: addresses.
// Main thread.
class ReportPages {
public:
    static constexpr const char* folderName = "Raporlar";
    static constexpr const char* policy =
        "default-src 'none'; img-src data:; font-src data:; style-src 'unsafe-inline'; "
        "script-src 'unsafe-inline'; frame-src 'none'; form-action 'none'; base-uri 'none'";
    // The result of a page written and opened; the ask path tells success by
    // its beginning ("Rapor tarayıcıda").
    static constexpr const char* opened = "Rapor tarayıcıda açıldı.";
    static constexpr const char* openedPrefix = "Rapor tarayıcıda";
    static constexpr const char* placeholder = "zumbak:";

    // A picture the body may name as "zumbak:" + name: the belly's items
    // first, then the Desktop's.
    struct Candidate {
        QString name;
        QString file;
    };
    // A file as a "data:" address, or nothing (not a picture, unreadable).
    using DataAddress = std::function<std::optional<QString>(const QString& file)>;
    // Why a file must not leave the user's hands, or nothing.
    using BlockReason = std::function<std::optional<QString>(const QString& file)>;

    struct Sources {
        QString folder;  // the reports folder; made when missing
        Opener* opener = nullptr;
        std::function<QList<Candidate>()> candidates{};
        BlockReason blockReason{};
        DataAddress data{};
        std::function<QDateTime()> now{};
        // A demo is being filmed: the page scrolls itself.
        std::function<bool()> demo{};
        // Closes the hub and the talk panel, so the browser comes forward.
        std::function<void()> closePanels{};
    };

    explicit ReportPages(Sources sources);

    // The whole outer page, the body's own pictures inlined (private files
    // stay placeholders).
    QString page(const QString& title, const QString& body) const;
    // Writes the page under a new name and opens it: `opened`, or
    // "Rapor kaydedilemedi: " and why.
    QString open(const QString& title, const QString& body) const;

    // The outer page around an inner document holding `body` as given.
    static QString build(const QString& title, const QString& body, const QString& langCode, const QString& metaLine,
                         bool demo);
    // A plain-text answer as report body: paragraphs, "- " lists, "#" headings.
    static QString plainToHTML(const QString& text);
    // The file name's stem: the time, one space, the title with / : \ ? % * | " < >
    // as spaces, cut to 60 characters.
    static QString fileStem(const QString& title, const QDateTime& at);
    // Every "zumbak:" + name replaced by the picture's data address, the
    // first candidate of a name winning; files with a block reason skipped.
    static QString inlineLocalImages(const QString& html, const QList<Candidate>& candidates,
                                     const BlockReason& blockReason, const DataAddress& data);

private:
    Sources m_sources;
};
