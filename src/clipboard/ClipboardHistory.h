#pragma once

#include "platform/Setting.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>

class Clipboard;
struct ClipboardContent;
class Timers;

// The last texts copied anywhere on the desktop, newest first, in memory
// only: nothing is written anywhere, stopping empties it, and copies that
// password managers and similar tools mark are never kept.
class ClipboardHistory : public QObject {
public:
    // "panoGecmisi": the history is kept, on unless switched off.
    static constexpr Setting<bool> enabled{"panoGecmisi", true};
    static constexpr int kPollMs = 800;
    static constexpr int kLimit = 20;
    // Longer copies are refused, in user-perceived characters.
    static constexpr int kLongest = 19999;
    // A copy larger than this in UTF-8 is refused unread: far beyond what
    // kLongest characters take (over a hundred bytes each).
    static constexpr qsizetype kLongestBytes = 2 * 1024 * 1024;
    // Menu titles of this many characters or more are cut.
    static constexpr int kTitleCutFrom = 49;
    static constexpr int kTitleKeeps = 46;

    ClipboardHistory(std::shared_ptr<Clipboard> clipboard, Timers& timers, QObject* parent = nullptr);

    // Formats whose presence marks a copy as not to be kept.
    static const QStringList& secretTypes();

    const QStringList& items() const { return m_items; }
    bool running() const { return !m_poll.isNull(); }

    // Polls from now on; what is on the clipboard already is not recorded.
    void start();
    // Stops polling and forgets every entry.
    void stop();
    // Puts `text` first, once.
    void add(const QString& text);
    // Puts `text` on the clipboard and first in the history; the poll does
    // not record it a second time.
    void copy(const QString& text);

    // The entry's one-line menu title.
    static QString preview(const QString& text);
    // User-perceived characters (grapheme clusters).
    static int length(const QString& text);

private:
    void check();
    void took(const ClipboardContent& content);

    std::shared_ptr<Clipboard> m_clipboard;
    Timers& m_timers;
    QStringList m_items;
    quint64 m_lastCount = 0;
    QPointer<QObject> m_poll; // the running poll's lifetime; gone when stopped
    bool m_ignoreNext = false;
    bool m_reading = false; // a read is out; changes meanwhile wait for the next poll
};
