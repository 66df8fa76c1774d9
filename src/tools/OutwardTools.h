#pragma once

#include <memory>

class NoteTools;
class ScreenTools;
class WebReader;

// The handlers of the tools that look or hand things outside the program:
// the web page reader, notes and hand-offs, the screen, prices and the disk.
// The catalogue holds them weakly; an entry whose handler is gone answers
// the empty text.
struct OutwardTools {
    std::weak_ptr<WebReader> web;
    std::weak_ptr<NoteTools> notes;
    std::weak_ptr<ScreenTools> screen;
    // The AI switch: the picture service is asked only while it is on.
    bool ai = false;
};
