/*
 * Turns a title and an HTML body into one self-contained report page, saves it and opens it.
 * open() calls page(), which replaces picture placeholders with data addresses and hands the
 * result to build(); that puts the report into a sandboxed frame inside an outer page. The two
 * pages share nothing but a message with the content's height. The clock, candidates, picture
 * data, opener and panels are reached through m_sources, where several may be unset. plainToHTML()
 * is a separate step that makes such a body from plain text.
 */
#include "documents/ReportPages.h"

#include "base/Blanks.h"
#include "base/Graphemes.h"
#include "base/Lang.h"
#include "documents/Slides.h"
#include "platform/FreeName.h"
#include "platform/Opener.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QTemporaryFile>
#include <QUrl>

namespace {

// The two --bg colours are repeated in the outer page's style in build(); change them together or
// the frame will stand out from the page around it. The figure rules match the class nomlet-foto.
const QString kInnerStyle = QStringLiteral(
    ":root{--bg:#faf8ff;--ink:#221a3a;--muted:#6b6485;--line:#e3def2;--accent:#7a55ee}"
    "@media (prefers-color-scheme: dark){:root{--bg:#17122a;--ink:#eeeaff;--muted:#a79fc9;--line:#332a55;"
    "--accent:#b8a6ff}}"
    "body{margin:0;background:var(--bg);color:var(--ink);font:17px/1.65 -apple-system,\"Helvetica Neue\",sans-serif}"
    "main{max-width:760px;margin:0 auto;padding:56px 24px 80px}"
    "h1{font-size:34px;line-height:1.2;margin:0 0 6px}"
    "h2{font-size:22px;margin:40px 0 10px}"
    "h3{font-size:18px;margin:28px 0 8px}"
    ".meta{color:var(--muted);font-size:14px;margin-bottom:32px}"
    "img{max-width:100%;border-radius:10px;border:1px solid var(--line);margin:12px 0}"
    "figure.nomlet-foto{margin:24px 0}"
    "figure.nomlet-foto img{display:block;width:100%;max-height:460px;object-fit:cover;margin:0}"
    "figure.nomlet-foto figcaption{font-size:12px;color:var(--muted);text-align:right;margin-top:6px}"
    "table{border-collapse:collapse;width:100%;margin:16px 0;font-size:15px}"
    "th,td{text-align:left;padding:9px 10px;border-bottom:1px solid var(--line);vertical-align:top}"
    "th{color:var(--muted);font-weight:600}"
    "a{color:var(--accent)}"
    "li{margin:4px 0}");

// Tells the outer page how tall the frame's content is.
const QString kHeightScript = QStringLiteral(
    "(function(){function h(){parent.postMessage({nomletHeight:Math.max(document.documentElement.scrollHeight,"
    "document.body?document.body.scrollHeight:0)},\"*\");}h();addEventListener(\"load\",h);setInterval(h,800);"
    "try{new ResizeObserver(h).observe(document.documentElement);}catch(e){}})();");

// Only the frame's own window may set its height, and only with a number.
const QString kHeightListener = QStringLiteral(
    "(function(){var f=document.getElementById(\"r\");addEventListener(\"message\",function(e){"
    "if(e.source!==f.contentWindow||!e.data||typeof e.data.nomletHeight!==\"number\")return;"
    "f.style.height=Math.min(200000,Math.max(200,e.data.nomletHeight))+\"px\";});})();");

// Scrolls the outer page to its end in 5.6 seconds. The 1.5 second wait comes before `end` is
// measured, giving the frame time to report its height. The curve u*u*(3-2u) starts and stops
// gently: a quarter of the time covers about 16 % of the way, half the time 50 %.
const QString kDemoScroll = QStringLiteral(
    "setTimeout(function(){var end=Math.max(0,document.documentElement.scrollHeight-innerHeight),t0=null;"
    "function step(t){if(t0===null)t0=t;var u=Math.min(1,(t-t0)/5600);scrollTo(0,end*u*u*(3-2*u));"
    "if(u<1)requestAnimationFrame(step);}requestAnimationFrame(step);},1500);");

const QString kHead = QStringLiteral(
    "<meta charset=\"utf-8\"><meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">");

// The frame's own policy, which stands even where a browser does not pass
// the outer page's on to it. Only the height script runs there: no content
// policy reaches WebRTC or a script's other ways out, so none of the body's
// scripts, handlers or javascript: links may run at all. Name lookups ahead
// of time are off too.
QString innerGuard()
{
    static const QString guard = [] {
        // The hash must cover exactly the text between the script tags, so build() inserts
        // kHeightScript with nothing around it, not even a line feed. Editing the script needs no
        // change here.
        const QByteArray hash = QCryptographicHash::hash(kHeightScript.toUtf8(), QCryptographicHash::Sha256);
        QString policy = QString::fromLatin1(ReportPages::policy);
        // Relies on the policy containing this exact wording. If the wording there changes, this
        // must follow, since replace() does nothing when it finds no match.
        policy.replace(QLatin1String("script-src 'unsafe-inline'"),
                       QStringLiteral("script-src 'sha256-") + QString::fromLatin1(hash.toBase64()) + u'\'');
        return QStringLiteral("<meta http-equiv=\"Content-Security-Policy\" content=\"") + policy
               + QStringLiteral("\"><meta http-equiv=\"x-dns-prefetch-control\" content=\"off\">");
    }();
    return guard;
}

QString ltOnly(const QString& text)
{
    // Ampersands are left alone, so an entity already in the title keeps its meaning. Quotes are
    // left too; build() replaces them where the title goes into an attribute.
    return QString(text).replace(u'<', QLatin1String("&lt;"));
}

QString escapeText(const QString& text)
{
    QString out = text;
    // The ampersand has to go first, or the one in a fresh "&lt;" would be escaped again into
    // "&amp;lt;".
    out.replace(u'&', QLatin1String("&amp;")).replace(u'<', QLatin1String("&lt;")).replace(u'>', QLatin1String("&gt;"));
    // Drops bold markers and keeps their text: "a **b**" becomes "a b".
    out.remove(QLatin1String("**"));
    return out;
}

} // namespace

ReportPages::ReportPages(Sources sources)
    : m_sources(std::move(sources))
{
}

// `body` and `metaLine` are inserted as HTML, unescaped; only the title and the language code are
// treated here.
QString ReportPages::build(const QString& title, const QString& body, const QString& langCode, const QString& metaLine,
                           bool demo)
{
    const QString lang = QStringLiteral("<html lang=\"") + QString(langCode).replace(u'"', QLatin1String("&quot;"))
                         + QStringLiteral("\">");
    // The guard stands first in the head because a policy in a meta element does not cover what
    // comes before it.
    QString inner = QStringLiteral("<!doctype html>") + lang + QStringLiteral("<head>") + innerGuard() + kHead
                    + QStringLiteral("<style>") + kInnerStyle + QStringLiteral("</style></head><body><main><h1>")
                    + ltOnly(title) + QStringLiteral("</h1><div class=\"meta\">") + metaLine
                    + QStringLiteral("</div>") + body + QStringLiteral("</main><script>") + kHeightScript
                    + QStringLiteral("</script></body></html>");
    // The whole inner document becomes the value of the srcdoc attribute, and the browser undoes
    // this one layer when it reads it. Ampersands go first: in the other order a quote would end
    // up as "&amp;quot;" and reach the frame as the text "&quot;".
    inner.replace(u'&', QLatin1String("&amp;")).replace(u'"', QLatin1String("&quot;"));

    // The sandbox allows scripts but not the same origin, so the frame cannot reach into this page
    // and has to send its height as a message. Until the first one arrives the frame is as tall as
    // the window.
    QString page = QStringLiteral("<!doctype html>") + lang + QStringLiteral("<head>") + kHead
                   + QStringLiteral("<meta http-equiv=\"Content-Security-Policy\" content=\"") + policy
                   + QStringLiteral("\"><meta http-equiv=\"x-dns-prefetch-control\" content=\"off\"><title>") + ltOnly(title)
                   + QStringLiteral("</title><style>:root{--bg:#faf8ff}@media (prefers-color-scheme: dark){:root{"
                                    "--bg:#17122a}}html,body{margin:0;background:var(--bg)}"
                                    "iframe{display:block;width:100%;height:100vh;border:0}</style></head><body>"
                                    "<iframe id=\"r\" sandbox=\"allow-scripts\" title=\"")
                   + ltOnly(title).replace(u'"', QLatin1String("&quot;")) + QStringLiteral("\" srcdoc=\"") + inner
                   + QStringLiteral("\"></iframe><script>") + kHeightListener + QStringLiteral("</script>");
    // Goes into the outer page, since that is the one that scrolls once the frame has its full
    // height.
    if (demo)
        page += QStringLiteral("<script>") + kDemoScroll + QStringLiteral("</script>");
    return page + QStringLiteral("</body></html>");
}

QString ReportPages::page(const QString& title, const QString& body) const
{
    // Calling an empty std::function throws, so the optional sources are tested before use.
    // Without candidates the placeholders stay as they are.
    const QList<Candidate> candidates = m_sources.candidates ? m_sources.candidates() : QList<Candidate>();
    const QString resolved = inlineLocalImages(body, candidates, m_sources.blockReason, m_sources.data);
    const QDateTime now = m_sources.now ? m_sources.now() : QDateTime::currentDateTime();
    // The month name follows the interface language, as does the lang attribute passed on below.
    const QString meta = L("Nomlet hazırladı", "Made by Nomlet") + QStringLiteral(" · ")
                         + Lang::locale().toString(now, QStringLiteral("d MMMM yyyy, HH:mm"));
    return build(title, resolved, Lang::current(), meta, m_sources.demo && m_sources.demo());
}

// Returns a sentence for the user in both cases: a failure starts with the text in `failed`, a
// success gives `opened`.
QString ReportPages::open(const QString& title, const QString& body) const
{
    const QString failed = QStringLiteral("Rapor kaydedilemedi: ");
    const QString html = page(title, body);
    const QDateTime now = m_sources.now ? m_sources.now() : QDateTime::currentDateTime();
    // mkpath also succeeds when the folder is already there.
    if (!QDir().mkpath(m_sources.folder))
        return failed + L("Klasör oluşturulamadı.", "The folder could not be created.");

    // Whole or nothing, and never over an earlier report: written beside,
    // then moved to the first free name (a same-second twin gets " 2").
    QTemporaryFile temporary(m_sources.folder + QStringLiteral("/.rapor-XXXXXX"));
    const QByteArray bytes = html.toUtf8();
    // Writes are buffered, so a full disk may show up only at flush(); a short write counts as a
    // failure as well.
    if (!temporary.open() || temporary.write(bytes) != bytes.size() || !temporary.flush())
        return failed + temporary.errorString();
    // The temporary file is in the target folder, so the move stays within one file system.
    const Result<QString> moved =
        FreeName::moveTo(temporary.fileName(), m_sources.folder, fileStem(title, now), QStringLiteral(".html"));
    if (!moved.ok())
        return failed + moved.error();
    // Up to here the temporary file is deleted on every early return, so a failed save leaves
    // nothing behind. Only after the move is there nothing more to remove.
    temporary.setAutoRemove(false);
    if (m_sources.opener)
        m_sources.opener->open(QUrl::fromLocalFile(moved.value()));
    // Reached only after a successful save; on a failure the panels stay open.
    if (m_sources.closePanels)
        m_sources.closePanels();
    return QString::fromUtf8(opened);
}

QString ReportPages::plainToHTML(const QString& text)
{
    QString out;
    // True while a <ul> has been written without its end tag; each path below must keep it in step
    // with `out`.
    bool listOpen = false;
    for (const QString& raw : text.split(u'\n')) {
        // Indentation is lost here, so nested bullets all land in one flat list.
        const QString line = Blanks::trim(raw);
        if (line.startsWith(QLatin1String("- ")) || line.startsWith(QStringLiteral("• "))
            || line.startsWith(QLatin1String("* "))) {
            if (!listOpen)
                out += QStringLiteral("<ul>");
            listOpen = true;
            // Each of the three markers is two characters long, which is what mid(2) cuts off.
            out += QStringLiteral("<li>") + escapeText(line.mid(2)) + QStringLiteral("</li>");
            continue;
        }
        // A line that is not a bullet ends the list, even a blank one: "- a", an empty line and "-
        // b" give two lists.
        if (listOpen)
            out += QStringLiteral("</ul>");
        listOpen = false;
        if (line.isEmpty())
            continue;
        // The depth of a heading is not kept: "# Plan" and "### Plan" both become an h2.
        if (line.startsWith(u'#'))
            out += QStringLiteral("<h2>") + escapeText(Blanks::trim(line, u"# ")) + QStringLiteral("</h2>");
        else
            out += QStringLiteral("<p>") + escapeText(line) + QStringLiteral("</p>");
    }
    // Closes a list that runs to the last line of the text.
    if (listOpen)
        out += QStringLiteral("</ul>");
    return out;
}

QString ReportPages::fileStem(const QString& title, const QDateTime& at)
{
    QString part = title;
    // Characters that file systems or shells treat specially become spaces, so a slash in a title
    // cannot turn into a folder.
    for (const QChar bad : {u'/', u':', u'\\', u'?', u'%', u'*', u'|', u'"', u'<', u'>'})
        part.replace(bad, u' ');
    // Dots stand in the time because a colon is not allowed in names everywhere, and year first
    // makes the names sort by time. The cut counts whole graphemes, so an emoji or an accented
    // letter is not split; it applies to the title alone.
    return at.toString(QStringLiteral("yyyy-MM-dd HH.mm.ss")) + u' ' + Graphemes::left(part, 60);
}

QString ReportPages::inlineLocalImages(const QString& html, const QList<Candidate>& candidates,
                                       const BlockReason& blockReason, const DataAddress& data)
{
    const QString mark = QString::fromUtf8(placeholder);
    // Without a source of picture data the placeholders stay as written.
    if (!html.contains(mark) || !data)
        return html;
    // The pictures that may be used, the first of each name made side by side.
    QList<const Candidate*> usable;
    // Only the first file of each name is prepared ahead. Later ones with that name stay in
    // `usable` as a fallback.
    QStringList firsts;
    QSet<QString> names;
    for (const Candidate& candidate : candidates) {
        if (candidate.name.isEmpty() || !html.contains(mark + candidate.name))
            continue;
        // Checked before any data is asked for, so a blocked file is not read for the report.
        if (blockReason && blockReason(candidate.file))
            continue;
        // Points into `candidates`, which outlives this call's use of it.
        usable.append(&candidate);
        if (!names.contains(candidate.name)) {
            names.insert(candidate.name);
            firsts << candidate.file;
        }
    }
    const DataAddress ready = Slides::prefetched(firsts, data);
    QString out = html;
    for (const Candidate* candidate : usable) {
        const QString wanted = mark + candidate->name;
        // Once a name has been replaced, a later candidate of the same name finds nothing and is
        // skipped.
        if (!out.contains(wanted))
            continue;
        // When a file gives no address its placeholder stays, and the next candidate of that name
        // gets its turn. With two files called a.png where the first cannot be read, the second is
        // used. One replace() covers every place the picture appears.
        if (const std::optional<QString> address = ready(candidate->file))
            out.replace(wanted, *address);
    }
    return out;
}
