/*
 * Fetches the clipboard's text by asking its owner to write it to a property of a private, never
 * mapped window. readText() first converts to TARGETS to learn the formats, picks a text target,
 * converts again and reads the property either in one go or in parts. Session holds the
 * connection, the window and the clocks; its waits run through one event loop that obeys both a
 * limit per answer and one for the whole read. Sizes are compared with the cap before content is
 * fetched.
 */
#include "platform/X11SelectionReader.h"

#include "platform/X11Connection.h"

#include <QElapsedTimer>

#include <poll.h>

#include <cstdlib>
#include <functional>
#include <memory>

namespace {

using Reply = std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)>;

// Holds what one read needs on the X side. The destructor destroys the window before the m_x
// member closes the connection.
class Session {
public:
    Session(const QByteArray& display, int answerMs, int wholeMs)
        : m_x(display)
        , m_answerMs(answerMs)
        , m_wholeMs(wholeMs)
    {
        // Starts after m_x has connected, so connecting does not count against the whole limit.
        m_whole.start();
        if (!m_x.valid())
            return;
        m_window = xcb_generate_id(m_x.get());
        // Without property events nextPart() would never learn that a part has arrived.
        const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(m_x.get(), XCB_COPY_FROM_PARENT, m_window, m_x.root(), 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
        m_selection = m_x.atom("CLIPBOARD");
        m_property = m_x.atom("NOMLET_SELECTION");
        m_incr = m_x.atom("INCR");
        xcb_flush(m_x.get());
    }
    ~Session()
    {
        if (m_window != XCB_WINDOW_NONE) {
            xcb_destroy_window(m_x.get(), m_window);
            xcb_flush(m_x.get());
        }
    }

    bool valid() const { return m_window != XCB_WINDOW_NONE && m_selection && m_property; }
    X11Connection& x() { return m_x; }
    // Changes the limit for each later wait; the whole limit stays as it was.
    void setAnswerMs(int ms) { m_answerMs = ms; }

    // Asks the owner to put `target` on our property; false when it did not
    // answer in time, `refused` when it answered that it cannot.
    bool convert(xcb_atom_t target, bool& refused)
    {
        // `refused` is written only when an answer comes. With no owner at all the server itself
        // answers with property None, so that case counts as refused, not as a timeout. The wait
        // also discards the property event of the value just written, so nextPart() does not
        // mistake it for a part.
        xcb_convert_selection(m_x.get(), m_window, m_selection, target, m_property, XCB_CURRENT_TIME);
        xcb_flush(m_x.get());
        bool answered = false;
        wait([&](xcb_generic_event_t* e) {
            // The mask strips the high bit that marks events sent by another client, as the
            // owner's answer is.
            if ((e->response_type & 0x7f) != XCB_SELECTION_NOTIFY)
                return false;
            auto* n = reinterpret_cast<xcb_selection_notify_event_t*>(e);
            if (n->requestor != m_window || n->selection != m_selection)
                return false;
            answered = true;
            refused = n->property == XCB_ATOM_NONE;
            return true;
        });
        return answered;
    }

    // Waits for the owner's next part of a transfer in parts.
    bool nextPart()
    {
        // Deleting the property raises the same event with another state, so only a new value
        // counts.
        return wait([&](xcb_generic_event_t* e) {
            if ((e->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
                return false;
            auto* n = reinterpret_cast<xcb_property_notify_event_t*>(e);
            return n->window == m_window && n->atom == m_property && n->state == XCB_PROPERTY_NEW_VALUE;
        });
    }

    // Offset and length count 4-byte units. With `remove` the server deletes the property only if
    // this read reaches its end.
    Reply property(uint32_t longOffset, uint32_t longLength, bool remove)
    {
        xcb_get_property_cookie_t cookie = xcb_get_property(m_x.get(), remove, m_window, m_property,
                                                            XCB_GET_PROPERTY_TYPE_ANY, longOffset, longLength);
        return Reply(xcb_get_property_reply(m_x.get(), cookie, nullptr), &std::free);
    }
    void removeProperty()
    {
        xcb_delete_property(m_x.get(), m_window, m_property);
        xcb_flush(m_x.get());
    }
    xcb_atom_t incr() const { return m_incr; }

private:
    // Handles events until `match` takes one, within the answer's and the
    // whole read's time limits.
    bool wait(const std::function<bool(xcb_generic_event_t*)>& match)
    {
        QElapsedTimer t;
        t.start();
        for (;;) {
            // Empties xcb's own queue before polling: an event already read from the socket would
            // not wake poll(). Events that `match` does not take are dropped.
            while (xcb_generic_event_t* e = xcb_poll_for_event(m_x.get())) {
                const bool taken = match(e);
                std::free(e);
                if (taken)
                    return true;
            }
            if (xcb_connection_has_error(m_x.get()))
                return false;
            // The nearer limit decides. With 2000 ms per answer and 500 gone, 1500 remain; if the
            // whole read has 1000 left, the wait is 1000.
            const qint64 left = std::min(m_answerMs - t.elapsed(), m_wholeMs - m_whole.elapsed());
            if (left <= 0)
                return false;
            pollfd fd{xcb_get_file_descriptor(m_x.get()), POLLIN, 0};
            ::poll(&fd, 1, int(left));
        }
    }

    X11Connection m_x;
    int m_answerMs;
    const int m_wholeMs;
    QElapsedTimer m_whole;
    xcb_window_t m_window = XCB_WINDOW_NONE;
    xcb_atom_t m_selection = XCB_ATOM_NONE;
    xcb_atom_t m_property = XCB_ATOM_NONE;
    xcb_atom_t m_incr = XCB_ATOM_NONE;
};

QByteArray valueOf(const Reply& reply)
{
    if (!reply)
        return {};
    const int length = xcb_get_property_value_length(reply.get());
    return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())), length);
}

// Costs one round trip per atom, so the caller's limit on the property also bounds the time spent
// here.
QStringList targetNames(Session& s, const Reply& reply)
{
    QStringList names;
    if (!reply || reply->format != 32 || reply->type != XCB_ATOM_ATOM)
        return names;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    for (int i = 0; i < count; ++i) {
        const QString name = s.x().atomName(atoms[i]);
        if (!name.isEmpty())
            names << name;
    }
    return names;
}

// The owner's best plain-text target, as Qt and GTK owners name them.
QString textTarget(const QStringList& formats)
{
    // In order of preference: the UTF-8 targets come before STRING, which is Latin-1 and cannot
    // hold every character.
    for (const char* name : {"UTF8_STRING", "text/plain;charset=utf-8", "STRING"})
        if (formats.contains(QLatin1String(name)))
            return QLatin1String(name);
    return {};
}

} // namespace

// `text` is set only at the very end. Of the early returns, a timeout sets noAnswer and a size
// over the cap sets tooLarge; a refusal or an unwanted format sets neither.
X11SelectionReader::Result X11SelectionReader::readText(const QByteArray& display, qsizetype maxBytes,
                                                        const QStringList& unlessOffered, int answerMs, int contentMs,
                                                        int wholeMs)
{
    Result result;
    Session s(display, answerMs, wholeMs);
    if (!s.valid())
        return result;

    bool refused = false;
    if (!s.convert(s.x().atom("TARGETS"), refused)) {
        result.noAnswer = true;
        return result;
    }
    if (refused)
        return result;
    // A list of targets is small; a flood of them is cut, not read whole.
    result.formats = targetNames(s, s.property(0, 4096, true));
    for (const QString& type : unlessOffered)
        if (result.formats.contains(type))
            return result;
    const QString target = textTarget(result.formats);
    if (target.isEmpty())
        return result;
    // Producing the content may take longer than listing the targets, so the later waits get their
    // own limit.
    s.setAnswerMs(contentMs);

    if (!s.convert(s.x().atom(target.toLatin1().constData()), refused)) {
        result.noAnswer = true;
        return result;
    }
    if (refused)
        return result;

    // The size first: one 32-bit word tells it, or the lower bound that a
    // transfer in parts announces.
    const Reply head = s.property(0, 1, false);
    if (!head)
        return result;
    QByteArray bytes;
    if (head->type == s.incr()) {
        const QByteArray bound = valueOf(head);
        // Too short a value gives 0, no known bound; the parts are still counted against the cap
        // below.
        const quint32 atLeast = bound.size() >= 4 ? *reinterpret_cast<const quint32*>(bound.constData()) : 0;
        if (atLeast > quint64(maxBytes)) {
            // Never starting the transfer: the owner gives up on its own.
            result.tooLarge = true;
            return result;
        }
        s.removeProperty(); // starts the transfer
        for (;;) {
            if (!s.nextPart()) {
                result.noAnswer = true;
                return result;
            }
            // A read of length 0 returns no content, but its bytes_after tells the size of the
            // part.
            const Reply size = s.property(0, 0, false);
            if (!size)
                return result;
            // An empty part marks the end of the transfer.
            if (size->bytes_after == 0) {
                s.removeProperty();
                break;
            }
            // Counted before fetching: with a cap of 100 and 80 bytes held, a part of 30 stops the
            // read.
            if (bytes.size() + qsizetype(size->bytes_after) > maxBytes) {
                result.tooLarge = true;
                return result;
            }
            // Rounded up to whole units, 5 bytes asking for 2, so the read reaches the end and
            // deletes the property, which asks the owner for the next part.
            bytes += valueOf(s.property(0, (size->bytes_after + 3) / 4, true));
        }
    } else {
        // The part already read plus the rest: 10 bytes of text give 4 in the head and 6 after it,
        // so 3 units are fetched.
        const qint64 total = xcb_get_property_value_length(head.get()) * qint64(head->format / 8) + head->bytes_after;
        if (total > maxBytes) {
            s.removeProperty();
            result.tooLarge = true;
            return result;
        }
        bytes = valueOf(s.property(0, uint32_t((total + 3) / 4), true));
    }
    // An empty clipboard text still sets `text`, unlike the early returns.
    result.text = target == QLatin1String("STRING") ? QString::fromLatin1(bytes) : QString::fromUtf8(bytes);
    return result;
}
