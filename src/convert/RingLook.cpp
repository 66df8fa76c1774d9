/*
 * Turns a conversion target's ext into an accent colour and a symbol name, and a symbol name into
 * a character that can be drawn as text. accent() and symbol() read the same table, so a target's
 * colour and symbol are changed in one row, while glyph() has a separate table keyed by symbol
 * name; a symbol newly used in the first needs a row in the second to get its own character. An
 * unknown key falls back to a default, so callers get something to draw.
 */
#include "convert/RingLook.h"

#include <QHash>

namespace {

QColor rgb(double r, double g, double b)
{
    return QColor::fromRgbF(float(r), float(g), float(b));
}

struct Style {
    double r, g, b;
    // Points at a string literal, so a Style can be copied freely and owns nothing.
    const char* symbol;
};

const QHash<QString, Style>& styles()
{
    // Filled by the lambda on the first call and kept for the rest of the run. The keys are lower
    // case and matched exactly, so "PDF" misses the "pdf" row and takes the fallbacks.
    static const QHash<QString, Style> table = [] {
        QHash<QString, Style> t;
        for (const char* ext : {"jpg", "png", "heic", "tiff"})
            t.insert(ext, {0.2, 0.62, 0.95, "photo"});
        t.insert("pdf", {0.93, 0.27, 0.3, "doc.richtext"});
        t.insert("merge", {0.93, 0.27, 0.3, "doc.on.doc"});
        for (const char* ext : {"docx", "rtf"})
            t.insert(ext, {0.2, 0.42, 0.9, "doc.text"});
        t.insert("txt", {0.42, 0.4, 0.55, "text.alignleft"});
        t.insert("html", {0.42, 0.4, 0.55, "chevron.left.slash.chevron.right"});
        for (const char* ext : {"mp4", "mov"})
            t.insert(ext, {0.62, 0.35, 0.95, "film"});
        t.insert("gif", {0.62, 0.35, 0.95, "photo.on.rectangle"});
        for (const char* ext : {"m4a", "wav", "aiff"})
            t.insert(ext, {0.98, 0.55, 0.2, "waveform"});
        t.insert("cutout", {0.16, 0.72, 0.48, "scissors"});
        t.insert("text", {0.96, 0.62, 0.1, "text.viewfinder"});
        t.insert("small", {0.1, 0.66, 0.75, "arrow.down.right.and.arrow.up.left"});
        return t;
    }();
    return table;
}

} // namespace

QColor RingLook::ink() { return rgb(0.16, 0.09, 0.31); }
QColor RingLook::soft() { return rgb(0.45, 0.38, 0.62); }
QColor RingLook::paper() { return rgb(1, 1, 1); }
QColor RingLook::lilac() { return rgb(0.93, 0.90, 1.0); }

QColor RingLook::accent(const QString& ext)
{
    const auto it = styles().constFind(ext);
    return it == styles().constEnd() ? soft() : rgb(it->r, it->g, it->b);
}

QString RingLook::symbol(const QString& ext)
{
    const auto it = styles().constFind(ext);
    // The "doc" fallback has a row of its own in glyph(), so an unknown target still ends as a
    // character.
    return it == styles().constEnd() ? QStringLiteral("doc") : QString::fromLatin1(it->symbol);
}

QString RingLook::glyph(const QString& symbol)
{
    // DejaVu Sans has all of these.
    static const QHash<QString, QString> glyphs = {
        {"photo", "\u25A3"},
        {"doc.richtext", "\u2637"},
        {"doc.on.doc", "\u2750"},
        {"doc.text", "\u2630"},
        {"text.alignleft", "\u2261"},
        {"chevron.left.slash.chevron.right", "</>"},
        {"film", "\u25B6"},
        {"photo.on.rectangle", "\u25A7"},
        {"waveform", "\u223F"},
        {"scissors", "\u2702"},
        {"text.viewfinder", "\u00B6"},
        {"arrow.down.right.and.arrow.up.left", "\u2921"},
        {"doc", "\u25AF"},
        {"fork.knife", "\u2615"},
        {"arrow.uturn.backward", "\u21A9"},
        {"desktopcomputer", "\u25AD"},
        {"folder", "\u25A4"},
        {"tray.full", "\u25A5"},
        {"checkmark", "\u2713"},
        {"clock", "\u25F7"},
        {"xmark", "\u2715"},
    };
    // The same character as the "doc" row, so an unknown symbol name looks like a plain document.
    return glyphs.value(symbol, QStringLiteral("\u25AF"));
}
