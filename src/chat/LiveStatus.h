#pragma once

#include <QDateTime>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class Connections;
class Defaults;
class Privacy;
class ProcFs;
class WindowList;
struct EatenFile;

// The live-status block: the monster's and the computer's state at this
// moment, eight lines of Turkish that go in front of every message to the AI
// and answer its "canli_durum" tool. Lists only the Desktop's top level and
// asks for the volume's figures once; starts no process.
class LiveStatus {
public:
    // Where the monster's window is: its frame and its screen's visible
    // area, in screen coordinates (y grows downwards).
    struct Placement {
        QRect window;
        QRect screen;
    };

    struct Sources {
        Defaults& settings;
        Privacy& privacy;
        const ProcFs& machine;
        const WindowList* windows = nullptr;        // none: the front app is unknown
        const Connections* connections = nullptr;   // none: the AI connection is unknown
        std::function<QList<EatenFile>()> belly{};    // the belly's records, in store order
        std::function<std::optional<Placement>()> placement{}; // none: no screen
        std::function<std::pair<qint64, qint64>()> volume{};   // (total, free) of the home's volume
        QString desktopFolder;
        std::function<QDateTime()> now{}; // none: the system clock
    };

    explicit LiveStatus(Sources sources);

    // The block, and one line for each piece of it that comes from outside
    // the user (a name anyone may have given a file or a window), for
    // OutsideContent.
    struct Block {
        QString text;
        QStringList outside;
    };
    // The whole block. Every value the system cannot give has its fallback.
    Block block() const;
    QString text() const { return block().text; }

    // ---- the pieces, by value ------------------------------------------

    // "ekranın alt sol tarafında"…; "masaüstünde" with no screen.
    static QString position(const std::optional<Placement>& placement);
    // " Pil: %80, şarj oluyor." or "" without a battery.
    static QString batteryPart(std::optional<int> percent, bool charging);
    // "12 GB boş, toplam 500 GB (%97 dolu)", or "bilinmiyor" for a total below 1.
    static QString diskLine(qint64 total, qint64 free);
    // "karnın boş", or how long ago the newest meal was and what it was;
    // `outside` gets the line for the file's name.
    static QString lastMeal(const QList<EatenFile>& files, const QDateTime& now, Privacy& privacy,
                            QStringList* outside = nullptr);
    // A span in Turkish words, one unit, cut down: "5 dakika", "2 saat".
    static QString span(qint64 seconds);
    // The front app's name; "Nomlet (seninle konuşuyor)" for this program.
    // `outside` gets a line when the name is the window's own class, which
    // the program that made the window chose.
    static QString frontApp(const WindowList* windows, QStringList* outside = nullptr);

private:
    Sources m_s;
};
