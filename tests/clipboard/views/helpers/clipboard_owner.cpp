// Another app holding the clipboard, in the ways that hurt a reader:
//   hang        claims it and never answers;
//   incr BYTES  offers BYTES of text ("ğ" after "ğ"), handed over in parts
//               of 16 KiB as large selections are;
//   qt BYTES    a Qt app that copies BYTES of text ("a" after "a").
// Prints "owned" once it holds the clipboard and runs until it is ended.
#include "platform/X11Connection.h"

#include <QClipboard>
#include <QGuiApplication>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Upper bound of one part. The size is even and "ğ" takes two bytes in UTF-8, so no part ends in
// the middle of a letter.
constexpr uint32_t kPart = 16 * 1024;

// The flush matters when stdout is a pipe: the line would otherwise stay in the buffer, and
// whoever waits for it would not start reading.
void owned()
{
    std::printf("owned\n");
    std::fflush(stdout);
}

int qtOwner(int argc, char** argv, qsizetype bytes)
{
    QGuiApplication app(argc, argv);
    QGuiApplication::clipboard()->setText(QString(bytes, 'a'));
    owned();
    return app.exec();
}

// Answers a request by echoing its fields, so that the requestor can match the reply. A property
// of XCB_ATOM_NONE means refused. The flush also pushes out property changes queued before it,
// which must happen before the loop blocks again.
void notify(xcb_connection_t* c, const xcb_selection_request_event_t* r, xcb_atom_t property)
{
    xcb_selection_notify_event_t n{};
    n.response_type = XCB_SELECTION_NOTIFY;
    n.time = r->time;
    n.requestor = r->requestor;
    n.selection = r->selection;
    n.target = r->target;
    n.property = property;
    xcb_send_event(c, 0, r->requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&n));
    xcb_flush(c);
}

} // namespace

int main(int argc, char** argv)
{
    const QByteArray mode = argc > 1 ? argv[1] : "hang";
    const qsizetype bytes = argc > 2 ? std::atoll(argv[2]) : 0;
    if (mode == "qt")
        return qtOwner(argc, argv, bytes);

    X11Connection x;
    if (!x.valid())
        return 1;
    xcb_connection_t* c = x.get();
    const xcb_window_t w = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, w, x.root(), 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    const xcb_atom_t clipboard = x.atom("CLIPBOARD");
    xcb_set_selection_owner(c, w, clipboard, XCB_CURRENT_TIME);
    x.sync();
    owned();
    // The window stays the owner, but no event is read, so requests get no reply. pause() returns
    // after a handled signal, hence the loop.
    if (mode == "hang") {
        for (;;)
            ::pause();
    }

    const xcb_atom_t targets = x.atom("TARGETS");
    const xcb_atom_t utf8 = x.atom("UTF8_STRING");
    const xcb_atom_t incr = x.atom("INCR");
    QByteArray text;
    // Two bytes are added per step, so an odd count is rounded down: 5 gives two letters, 4 bytes.
    for (qsizetype i = 0; i + 1 < bytes; i += 2)
        text += "ğ";
    // The transfer under way: where, and how far.
    xcb_window_t to = XCB_WINDOW_NONE;
    xcb_atom_t property = XCB_ATOM_NONE;
    qsizetype sent = 0;
    bool done = true;
    while (xcb_generic_event_t* e = xcb_wait_for_event(c)) {
        // The top bit only marks events sent by another client; without the mask such a request
        // would not be recognised.
        const uint8_t type = e->response_type & 0x7f;
        if (type == XCB_SELECTION_REQUEST) {
            auto* r = reinterpret_cast<xcb_selection_request_event_t*>(e);
            if (r->target == targets) {
                const xcb_atom_t list[] = {targets, utf8};
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, r->requestor, r->property, XCB_ATOM_ATOM, 32, 2, list);
                notify(c, r, r->property);
            } else if (r->target == utf8) {
                to = r->requestor;
                property = r->property;
                sent = 0;
                done = false;
                const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
                // Deletions on a foreign window are reported only to clients that asked for them.
                // This comes before the INCR mark is written, so that the reader's first deletion
                // cannot be missed.
                xcb_change_window_attributes(c, to, XCB_CW_EVENT_MASK, &events);
                const uint32_t size = uint32_t(text.size());
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, to, property, incr, 32, 1, &size);
                notify(c, r, property);
            } else {
                notify(c, r, XCB_ATOM_NONE);
            }
        } else if (type == XCB_PROPERTY_NOTIFY && !done) {
            auto* n = reinterpret_cast<xcb_property_notify_event_t*>(e);
            // Writing a part raises a property event too, with the state for a new value; only the
            // reader's deletion asks for the next part.
            if (n->window == to && n->atom == property && n->state == XCB_PROPERTY_DELETE) {
                // For 40000 bytes the parts are 16384, 16384, 7232 and then 0. The empty part
                // tells the reader that the text is complete, and only then is the transfer done.
                const uint32_t part = uint32_t(std::min<qsizetype>(kPart, text.size() - sent));
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, to, property, utf8, 8, part, text.constData() + sent);
                xcb_flush(c);
                sent += part;
                done = part == 0;
            }
        }
        std::free(e);
    }
    return 0;
}
