#pragma once

#include "privacy/BrainOutput.h"
#include "tools/ToolFiles.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <functional>

class Opener;
class Privacy;
class Store;

// The desk and belly tools: the Desktop and belly listings, sorting Desktop
// files into a Desktop folder, eating, spitting, putting everything back,
// the cloud copy and looking inside files. Each handler reads one call's
// arguments and answers the model with one Turkish text (the looking tool
// with pictures too); every refusal and miss is a sentence of the answer.
// Moves go through the belly store and its journal, so putting everything
// back undoes them. Main thread only.
class DeskTools {
public:
    struct Hands {
        ToolFiles::Sources files;
        Store* store = nullptr;
        // Feeds files to the belly the way the user's feeding does.
        std::function<void(const QStringList& paths)> feed;
        // The monster's spit: its mouth and the sound.
        std::function<void()> spat;
        // One line of the AI log.
        std::function<void(const QString&)> log;
        // Opens what the output tools wrote; none opens nothing.
        Opener* opener = nullptr;
        // The user's own words of the current request, folded: the output
        // tools follow them over the model's choice. None: no words.
        std::function<QString()> request;
        // The guided tour or a scripted demo runs.
        std::function<bool()> scripted;
        // Counts a usage event.
        std::function<void(const QString& event)> count;
    };

    explicit DeskTools(Hands hands);

    static constexpr int kListed = 300;
    static constexpr int kLooked = 6;
    static constexpr int kPictureSide = 1100;
    static constexpr int kTextShown = 8000;
    static constexpr const char* kDateFormat = "yyyy-MM-dd HH:mm";

    const ToolFiles& files() const { return m_files; }
    Opener* opener() const { return m_hands.opener; }
    QString request() const { return m_hands.request ? m_hands.request() : QString(); }
    bool scripted() const { return m_hands.scripted && m_hands.scripted(); }
    void count(const QString& event) const
    {
        if (m_hands.count)
            m_hands.count(event);
    }

    QString listDesktop() const;
    QString listBelly() const;
    QString sortIntoFolder(const QJsonObject& arguments);
    QString eatNamed(const QJsonObject& arguments);
    QString eatAll();
    QString spit(const QJsonObject& arguments);
    QString putEverythingBack();
    QString copyToCloud(const QJsonObject& arguments);
    BrainOutput look(const QJsonObject& arguments);

    // The text of a readable file, its first `count` characters; nothing
    // when it is not UTF-8 text.
    static std::optional<QString> readText(const QString& path, int count);
    // The text of a PDF, its first `count` characters; nothing when unreadable.
    static std::optional<QString> readPdf(const QString& path, int count);
    // A picture file (by its extension) scaled to `longest` pixels on its
    // longest side, drawn on white, as JPEG.
    static std::optional<BrainOutput::Image> picture(const QString& path, int longest);
    // The same as the value of an image source: "data:" + type + ";base64," + bytes.
    static std::optional<QString> pictureAddress(const QString& path, int longest);

private:
    QString when(const QDateTime& date) const;
    void log(const QString& line) const;

    Hands m_hands;
    ToolFiles m_files;
};
