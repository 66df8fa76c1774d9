/*
 * Turns HTML into plain text through libxml2's SAX callbacks, without building a tree. The reader
 * feeds the parser in slices, and the callbacks share one state object that holds the text so far,
 * the nesting depth and the pending white space. Element starts and ends decide line breaks and
 * hidden stretches, while character data is folded into the current line. Before using a start or
 * a text, the callbacks check the bounds; once one is reached the parser is stopped and whatever
 * still arrives adds no text.
 */
#include "HtmlText.h"

#include <libxml/HTMLparser.h>
#include <libxml/parser.h>

#include <QSet>

#include <cstring>

namespace {

// Compares exactly, case included: libxml2's HTML parser hands over element names in lower case.
bool named(const xmlChar* name, std::initializer_list<const char*> names)
{
    for (const char* n : names)
        if (std::strcmp(reinterpret_cast<const char*>(name), n) == 0)
            return true;
    return false;
}

// Elements that begin and end a line of the text.
bool block(const xmlChar* name)
{
    static const QSet<QByteArray> names = {
        "address", "article", "aside",  "blockquote", "body",   "caption", "center", "dd",      "details",
        "dialog",  "dir",     "div",    "dl",         "dt",     "fieldset", "figcaption", "figure", "footer",
        "form",    "h1",      "h2",     "h3",         "h4",     "h5",      "h6",     "header",  "hgroup",
        "hr",      "html",    "legend", "li",         "main",   "menu",    "nav",    "ol",      "p",
        "pre",     "section", "summary", "table",     "tbody",  "td",      "tfoot",  "th",      "thead",
        "tr",      "ul",
    };
    return names.contains(QByteArray(reinterpret_cast<const char*>(name)));
}

// Elements whose content is no text of the page.
bool hidden(const xmlChar* name)
{
    return named(name, {"head", "script", "style", "title", "template"});
}

// State of one reading, passed to the callbacks as their user pointer. It must outlive the parser
// context that points to it.
struct Pass {
    HtmlText::Bounds bounds;
    htmlParserCtxtPtr context = nullptr;
    QString text;
    HtmlText::Stopped stopped = HtmlText::Stopped::no;
    int depth = 0;
    int hiddenAt = 0; // the depth of the hidden element we are in; 0: none
    int preDepth = 0;
    bool lineStart = true;
    bool space = false;
    bool done = false;

    // False once the pass is to end.
    bool going()
    {
        if (done)
            return false;
        // Relaxed order is enough, as the flag publishes no other data. A null flag means that
        // only the deadline counts.
        if ((bounds.stop && bounds.stop->load(std::memory_order_relaxed)) || bounds.deadline.hasExpired())
            return halt(HtmlText::Stopped::outOfTime);
        if (depth > bounds.maxDepth)
            return halt(HtmlText::Stopped::tooDeep);
        // Having enough text is a normal end, so it reports Stopped::no. The last piece may
        // overshoot; read() cuts the surplus.
        if (bounds.maxChars >= 0 && text.size() >= bounds.maxChars)
            return halt(HtmlText::Stopped::no);
        return true;
    }

    // Sets done as well as stopping the parser, because a callback may still run before the parser
    // has unwound. Returns false so that going() can pass it straight on.
    bool halt(HtmlText::Stopped why)
    {
        done = true;
        stopped = why;
        xmlStopParser(context);
        return false;
    }

    // Breaks only a line that has something on it, so nested blocks such as ul, li and p opening
    // together give one break, not three. A pending space is dropped, which leaves no blank at a
    // line's end.
    void endLine()
    {
        if (!lineStart)
            text += '\n';
        lineStart = true;
        space = false;
    }

    void add(const QString& piece)
    {
        if (preDepth > 0) {
            // Inside pre the text goes in as it is. Noting a final line break keeps the closing
            // tag from adding a second one.
            text += piece;
            lineStart = piece.endsWith('\n');
            return;
        }
        for (const QChar c : piece) {
            if (c.isSpace() && c != QChar::Nbsp) {
                space = true;
                continue;
            }
            // A run of white space becomes one space, written only when a visible character
            // follows on the same line. The flag lives on between calls, so "a " followed by " b"
            // from the next element gives "a b".
            if (space && !lineStart)
                text += ' ';
            text += c;
            space = false;
            lineStart = false;
        }
    }
};

Pass* pass(void* user)
{
    return static_cast<Pass*>(user);
}

void started(void* user, const xmlChar* name, const xmlChar**)
{
    Pass* p = pass(user);
    // Counted before any early return, because ended() lowers the depth every time.
    ++p->depth;
    if (!p->going() || !name)
        return;
    // Remembers only the outermost hidden element. With head at depth 2, the end of a title at
    // depth 3 does not match, and text stays hidden until head itself ends.
    if (p->hiddenAt == 0 && hidden(name))
        p->hiddenAt = p->depth;
    if (p->hiddenAt != 0)
        return;
    // Adds its break even on an empty line, unlike endLine(), so two br in a row leave a blank
    // line.
    if (named(name, {"br"})) {
        p->text += '\n';
        p->lineStart = true;
        p->space = false;
        return;
    }
    if (block(name))
        p->endLine();
    if (named(name, {"pre"}))
        ++p->preDepth;
}

void ended(void* user, const xmlChar* name)
{
    Pass* p = pass(user);
    if (!p->done && name) {
        if (p->hiddenAt == 0) {
            if (block(name))
                p->endLine();
            if (named(name, {"pre"}) && p->preDepth > 0)
                --p->preDepth;
        }
        // Comes after the line handling, so a hidden element's own end breaks no line, and before
        // the depth is lowered, so that it compares with the value started() stored.
        if (p->hiddenAt == p->depth)
            p->hiddenAt = 0;
    }
    --p->depth;
}

void characters(void* user, const xmlChar* bytes, int length)
{
    Pass* p = pass(user);
    if (!p->going() || p->hiddenAt != 0 || length <= 0)
        return;
    p->add(QString::fromUtf8(reinterpret_cast<const char*>(bytes), length));
}

void ignored(void*, const xmlChar*, int) {}
void quiet(void*, xmlErrorPtr) {}

} // namespace

HtmlText::Text HtmlText::read(const QString& html, const Bounds& bounds)
{
    htmlSAXHandler sax;
    std::memset(&sax, 0, sizeof sax);
    // libxml2 uses serror only when this number is set. Handlers left null by the memset are not
    // called.
    sax.initialized = XML_SAX2_MAGIC;
    sax.startElement = started;
    sax.endElement = ended;
    sax.characters = characters;
    sax.ignorableWhitespace = characters;
    // Script and style bodies come as such blocks: never text.
    sax.cdataBlock = ignored;
    sax.serror = quiet;

    Pass state;
    state.bounds = bounds;
    htmlParserCtxtPtr context = htmlCreatePushParserCtxt(&sax, &state, nullptr, 0, nullptr, XML_CHAR_ENCODING_UTF8);
    if (!context)
        return {};
    state.context = context;
    // The bytes are always UTF-8 here, so a charset declared inside the document must be ignored
    // or the text would be decoded wrongly.
    htmlCtxtUseOptions(context, HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET
                                    | HTML_PARSE_NODEFDTD | HTML_PARSE_IGNORE_ENC);
    const QByteArray bytes = html.toUtf8();
    // In slices, so that the bounds are looked at between them too.
    constexpr qsizetype kSlice = 256 * 1024;
    // 600 KB, for example, goes in as slices of 256, 256 and 88 KB.
    for (qsizetype at = 0; at < bytes.size() && state.going(); at += kSlice) {
        const qsizetype length = std::min(kSlice, bytes.size() - at);
        htmlParseChunk(context, bytes.constData() + at, int(length), 0);
    }
    // The closing call makes the parser handle what it still held back. A stopped pass skips it.
    if (state.going())
        htmlParseChunk(context, nullptr, 0, 1);
    htmlFreeParserCtxt(context);
    if (state.stopped == Stopped::no && bounds.maxChars >= 0)
        state.text.truncate(bounds.maxChars);
    return {state.text, state.stopped};
}
