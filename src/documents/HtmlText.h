#pragma once

#include <QDeadlineTimer>
#include <QString>

#include <atomic>

// The text a reader sees in an HTML document, taken in one pass by libxml2's
// forgiving HTML parser without building a tree: blocks, list items and
// table cells on lines of their own, white space folded as a browser folds
// it (kept in <pre>), the head, scripts and styles left out. The pass stops
// itself at a depth, a length and a time bound, so that no document, however
// deep or long, holds the thread that reads it past its time. Never reaches
// the network or the disk.
class HtmlText {
public:
    // Elements open inside one another; honest pages stay far below.
    static constexpr int kMaxDepth = 256;

    struct Bounds {
        int maxDepth = kMaxDepth;
        // Enough text: the pass stops once it has this many characters; < 0
        // reads everything.
        qsizetype maxChars = -1;
        QDeadlineTimer deadline{QDeadlineTimer::Forever};
        // Set from any thread: the pass stops at its next element or text.
        const std::atomic_bool* stop = nullptr;
    };

    enum class Stopped { no, tooDeep, outOfTime };
    struct Text {
        QString text;
        Stopped stopped = Stopped::no;
    };

    static Text read(const QString& html, const Bounds& bounds);
    static Text read(const QString& html) { return read(html, Bounds()); }
};
