/*
 * Builds a slide deck as one HTML string with its style, script and pictures inside. html() hands
 * over all picture names at once, writes the head with the theme's colours as CSS variables, then
 * the cover, and calls section() for each slide, which picks the markup by the slide's layout and
 * falls back to a bullet list. The builders leave their section element open and html() closes it.
 * Class names and ids tie markup, style sheet and script together, so a name changed in one must
 * change in the others.
 */
#include "WebDeck.h"

#include "SlideText.h"
#include "Slides.h"

#include "base/Lang.h"

#include <algorithm>
#include <cmath>

namespace {

// Every section is laid out at a fixed 1280 x 720 and stays hidden until the script gives it the
// class "on"; the script then scales it to the window. Colours come from the variables html()
// writes just before this text. The print rules need !important because the script sets the scale
// as an inline style, which would otherwise win and shrink or enlarge the printed pages. Page
// numbers are hidden on screen, where the counter in the corner shows them, and appear only in
// print.
const char* const kStyle = R"css(* { box-sizing: border-box; }
html, body { margin: 0; height: 100%; background: #111; font-family: -apple-system, "Helvetica Neue", sans-serif; overflow: hidden; }
.deck { position: fixed; inset: 0; display: grid; place-items: center; }
section { position: absolute; width: 1280px; height: 720px; padding: 72px 80px; display: none; transform-origin: center; overflow: hidden; }
section.on { display: block; }
.cover { background: var(--dark); color: #fff; padding-top: 240px; }
.cover .bar { width: 120px; height: 10px; background: var(--accent); border-radius: 5px; margin-bottom: 28px; }
.cover h1 { font-size: 68px; line-height: 1.08; margin: 0; max-width: 1050px; }
.cover .sub { font-size: 28px; color: var(--soft); margin-top: 24px; }
.cover.photo { background-size: cover; background-position: center; }
.cover.photo .sub { color: rgba(255,255,255,.88); }
.credit { position: absolute; right: 40px; bottom: 24px; margin: 0; font-size: 13px; color: rgba(255,255,255,.75); }
figcaption { margin-top: 8px; font-size: 13px; color: var(--ink); opacity: .55; text-align: right; width: 100%; }
.content { background: var(--light); color: var(--ink); }
.content .side { position: absolute; left: 0; top: 0; bottom: 0; width: 18px; background: var(--accent); }
.content h2 { font-size: 44px; margin: 0; line-height: 1.15; }
.content .rule { width: 70px; height: 5px; background: var(--accent); border-radius: 3px; margin: 22px 0 30px; }
.content .body { display: flex; gap: 40px; align-items: flex-start; }
.content ul { margin: 0; padding-left: 30px; font-size: 27px; line-height: 1.45; flex: 1; }
.content li { margin: 0 0 14px; }
.content li::marker { color: var(--accent); }
figure { margin: 0; flex: 0 0 44%; display: grid; place-items: center; max-height: 480px; }
figure img { max-width: 100%; max-height: 440px; border-radius: 14px; box-shadow: 0 10px 30px rgba(0,0,0,.15); }
.cover h1.sec { font-size: 60px; }
.photo-slide { background-size: cover; background-position: center; color: #fff; display: none; padding-top: 430px; }
.photo-slide.on { display: block; }
.photo-slide .bar { width: 90px; height: 7px; background: var(--accent); border-radius: 4px; margin-bottom: 20px; }
.photo-slide h2 { font-size: 52px; line-height: 1.1; margin: 0; max-width: 1050px; text-shadow: 0 2px 18px rgba(0,0,0,.35); }
.photo-slide .sub { font-size: 24px; margin-top: 14px; opacity: .92; }
.content .cap { font-size: 18px; opacity: .55; margin: 14px 0 26px; }
.chart { display: flex; align-items: flex-end; gap: 22px; height: 430px; border-bottom: 2px solid color-mix(in srgb, var(--ink) 25%, transparent); padding-bottom: 0; margin-top: 10px; }
.chart .col { flex: 1; height: 100%; display: flex; flex-direction: column; justify-content: flex-end; align-items: center; position: relative; }
.chart .col i { display: block; width: 100%; background: color-mix(in srgb, var(--accent) 50%, #fff); border-radius: 12px 12px 0 0; }
.chart .col.top i { background: var(--accent); }
.chart .col b { font-size: 22px; margin-bottom: 8px; }
.chart .col.top b { color: var(--accent); }
.chart .col span { position: absolute; bottom: -38px; font-size: 18px; white-space: nowrap; }
.time { list-style: none; padding: 0; margin: 90px 0 0; display: flex; position: relative; }
.time::before { content: ""; position: absolute; left: 0; right: 0; top: 64px; height: 4px; background: color-mix(in srgb, var(--accent) 45%, #fff); }
.time li { flex: 1; text-align: center; position: relative; padding: 0 10px; }
.time b { display: block; height: 44px; font-size: 28px; color: var(--accent); }
.time i { display: block; width: 26px; height: 26px; margin: 7px auto 28px; border-radius: 50%; background: var(--accent); position: relative; }
.time span { font-size: 20px; line-height: 1.4; }
.cards { display: flex; gap: 24px; }
.card { flex: 1; background: #fff; border-radius: 20px; padding: 30px 28px; min-height: 300px; border-top: 6px solid var(--accent); box-shadow: 0 8px 24px rgba(0,0,0,.06); }
.card i { display: grid; place-items: center; width: 54px; height: 54px; border-radius: 50%; background: color-mix(in srgb, var(--accent) 15%, #fff); color: var(--accent); font-style: normal; font-weight: 800; font-size: 22px; }
.card h3 { font-size: 25px; margin: 26px 0 12px; line-height: 1.25; }
.card p { font-size: 19px; line-height: 1.45; margin: 0; opacity: .75; }
.num { position: absolute; right: 40px; bottom: 26px; font-size: 14px; opacity: .45; }
.quote { padding: 90px 120px; }
.quote .q { font-size: 200px; line-height: .8; color: var(--accent); font-weight: 800; height: 120px; }
.quote blockquote { margin: 0; font-size: 46px; line-height: 1.25; font-weight: 700; }
.quote .by { color: var(--accent); font-size: 24px; margin-top: 28px; }
.tiles { display: flex; gap: 24px; margin-top: 20px; }
.tile { flex: 1; background: color-mix(in srgb, var(--accent) 12%, #fff); border-radius: 22px; padding: 48px 24px; text-align: center; min-height: 330px; display: flex; flex-direction: column; justify-content: center; gap: 18px; }
.tile b { font-size: clamp(44px, 6vw, 76px); white-space: nowrap; color: var(--accent); line-height: 1; }
.tile span { font-size: 22px; line-height: 1.35; }
.cols { display: flex; gap: 28px; }
.col { flex: 1; border-radius: 22px; padding: 30px 34px; min-height: 420px; }
.col.a { background: color-mix(in srgb, var(--accent) 12%, #fff); }
.col.b { background: var(--dark); color: #fff; }
.col h3 { margin: 0 0 14px; font-size: 30px; color: var(--accent); }
.col.b h3 { color: var(--soft); }
.col ul { font-size: 23px; line-height: 1.45; padding-left: 26px; margin: 0; }
.steps { list-style: none; padding: 0; margin: 50px 0 0; display: flex; gap: 22px; position: relative; }
.steps::before { content: ""; position: absolute; top: 34px; left: 10%; right: 10%; height: 4px; background: color-mix(in srgb, var(--accent) 40%, #fff); }
.steps li { flex: 1; text-align: center; position: relative; font-size: 22px; line-height: 1.4; }
.steps i { display: grid; place-items: center; width: 70px; height: 70px; margin: 0 auto 22px; border-radius: 50%; background: var(--accent); color: #fff; font-style: normal; font-weight: 800; font-size: 28px; position: relative; }
.notes { display: none; position: absolute; left: 80px; right: 80px; bottom: 24px; padding: 14px 18px; background: rgba(0,0,0,.78); color: #fff; font-size: 18px; line-height: 1.45; border-radius: 12px; }
body.shownotes .notes { display: block; }
.hud { position: fixed; right: 16px; bottom: 12px; color: #ddd; background: rgba(20,16,36,.72); padding: 6px 12px; border-radius: 999px; font: 13px -apple-system, sans-serif; user-select: none; }
.hud b { color: #fff; }
.num { display: none; }
@media print {
  @page { size: 1280px 720px; margin: 0; }
  html, body { background: none; overflow: visible; height: auto; }
  .deck { position: static; display: block; }
  section { display: block !important; position: relative; transform: none !important; page-break-after: always; break-after: page; }
  .hud, .notes { display: none !important; }
  .num { display: block; }
}
)css";

// Runs as soon as it is read, so it must stand after the sections and after the counter whose ids
// "n" and "t" it fills. The scale is the smaller of the two ratios, so a slide fits whole: a 1440
// x 900 window gives min(1.125, 1.25) = 1.125. show() clamps its argument, so stepping past either
// end stays on the last or first slide. A click in the left third of the window goes back,
// elsewhere forward. The closing show(0) is what makes the cover visible.
const char* const kScript = R"js(
(function () {
  var s = document.querySelectorAll('section'), cur = 0;
  document.getElementById('t').textContent = s.length;
  function fit() {
    var k = Math.min(window.innerWidth / 1280, window.innerHeight / 720);
    for (var i = 0; i < s.length; i++) s[i].style.transform = 'scale(' + k + ')';
  }
  function show(n) {
    cur = Math.max(0, Math.min(n, s.length - 1));
    for (var i = 0; i < s.length; i++) s[i].classList.toggle('on', i === cur);
    document.getElementById('n').textContent = cur + 1;
  }
  window.addEventListener('resize', fit);
  document.addEventListener('keydown', function (e) {
    var k = e.key;
    if (k === 'ArrowRight' || k === 'ArrowDown' || k === 'PageDown' || k === ' ' || k === 'Enter') { e.preventDefault(); show(cur + 1); }
    else if (k === 'ArrowLeft' || k === 'ArrowUp' || k === 'PageUp' || k === 'Backspace') { e.preventDefault(); show(cur - 1); }
    else if (k === 'Home') show(0);
    else if (k === 'End') show(s.length - 1);
    else if (k === 'f' || k === 'F') { if (document.fullscreenElement) document.exitFullscreen(); else document.documentElement.requestFullscreen(); }
    else if (k === 'n' || k === 'N') document.body.classList.toggle('shownotes');
    else if (k === 'p' || k === 'P') window.print();
  });
  document.addEventListener('click', function (e) {
    show(e.clientX > window.innerWidth / 3 ? cur + 1 : cur - 1);
  });
  fit();
  show(0);
})();
)js";

// Deck text enters the page through here; what goes in without it is the picture value checked by
// source(), the theme's colours and the language code.
QString esc(const QString& text)
{
    return Slides::xml(text);
}

// The picture's source as the page may carry it: a data address of plain
// Base64 characters only, since it stands unescaped inside quotes; anything
// else is left out like a picture that cannot be had.
std::optional<QString> source(const Slides::ImageData& imageData, const QString& file)
{
    // An empty std::function would throw when called, so a deck made without a picture source is
    // caught here together with slides that name no picture.
    if (file.isEmpty() || !imageData)
        return std::nullopt;
    std::optional<QString> value = imageData(file);
    // The page's policy admits images from data addresses only, so any other address would show as
    // a gap; with nothing returned, the layout closes up instead.
    if (!value || !value->startsWith(QLatin1String("data:")))
        return std::nullopt;
    // isLetterOrNumber also accepts letters of other scripts, hence the limit of 128. The extra
    // signs cover a prefix such as "data:image/png;base64," and Base64 itself. Quotes, brackets,
    // backslashes and blanks are refused, so one value fits both the src attribute and the quoted
    // url() of a background.
    for (const QChar c : *value)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && !QStringLiteral("+/=;:,.-").contains(c))
            return std::nullopt;
    return value;
}

// The page number of a slide: the cover is page 1, so the slide at index 0 is page 2, the same
// number the script's counter shows for it.
QString num(int index)
{
    return "<div class=\"num\">" + QString::number(index + 2) + "</div>";
}

// A slide without notes gets no element at all, so switching the notes on leaves no empty box on
// it.
QString notes(const Slides::Slide& slide)
{
    return slide.notes.isEmpty() ? QString() : "<aside class=\"notes\">" + esc(slide.notes) + "</aside>";
}

// Opens a content slide with its side stripe and title. The section stays open: the caller appends
// the body, and html() adds the closing tag.
QString head(const Slides::Slide& slide)
{
    return "<section class=\"content\"><div class=\"side\"></div><h2>" + esc(slide.title) + "</h2>";
}

// Kept apart from head() because a chart with a caption shows the caption in its place.
const QString kRule = QStringLiteral("<div class=\"rule\"></div>");

// One side of a comparison. `letter` goes into the class attribute as it is and selects the
// colours, "a" for the tinted box and "b" for the dark one, so it must be fixed text and not come
// from the deck.
QString column(const QString& title, const QStringList& items, const QString& letter)
{
    QString text = "<div class=\"col " + letter + "\"><h3>" + esc(title) + "</h3><ul>";
    for (const QString& item : items)
        text += "<li>" + esc(item) + "</li>";
    return text + "</ul></div>";
}

// Needs at least one point, since it starts from the first; section() calls it with two or more.
// Heights are relative to the largest value in the list passed, so the caller cuts the list before
// the call and a point left out cannot flatten the rest.
QString chart(const QList<Slides::ChartPoint>& points)
{
    // The top column is the largest value itself; the floor only keeps the division away from zero,
    // so a chart of values at or below 0 still marks its top.
    double largest = points.first().value;
    for (const Slides::ChartPoint& point : points)
        largest = std::max(largest, point.value);
    const double scale = std::max(largest, 0.0001);
    QString text = "<div class=\"chart\">";
    for (const Slides::ChartPoint& point : points) {
        // The height in percent of the top column: 50 beside a top of 200 gives 25. A negative
        // value counts as 0, and the lower bound of 1 leaves a thin strip, so the column can still
        // be seen.
        const int percent = std::max(1, int(std::floor(std::max(0.0, point.value) / scale * 100)));
        // The exact comparison of doubles holds here because `largest` is a copy of one of these
        // values. Equal top values are all marked.
        text += QString(point.value == largest ? "<div class=\"col top\">" : "<div class=\"col\">") + "<b>"
                + esc(point.shown) + "</b><i style=\"height:" + QString::number(percent) + "%\"></i><span>"
                + esc(point.label) + "</span></div>";
    }
    return text + "</div>";
}

// The plain layout, and the fallback of section(). The caller passes the picture already checked
// by source(); without one the list takes the full width, since it is the flexible part of the
// row.
QString bulletSlide(const Slides::Slide& slide, int index, const std::optional<QString>& picture)
{
    QString text = head(slide) + kRule + "<div class=\"body\"><ul>";
    for (const QString& bullet : slide.bullets)
        text += "<li>" + esc(bullet) + "</li>";
    text += "</ul>";
    if (picture) {
        text += "<figure><img src=\"" + *picture + "\" alt=\"\">";
        // The credit belongs to the picture, so it is written only inside the figure and
        // disappears along with it.
        if (!slide.credit.isEmpty())
            text += "<figcaption>" + esc(slide.credit) + "</figcaption>";
        text += "</figure>";
    }
    return text + "</div>" + num(index) + notes(slide);
}

// Picks the markup by layout name. The tests run in order, and a layout whose data do not suffice
// falls through: "foto" without a usable picture becomes a section cover further down, "grafik"
// with fewer than two readable points a bullet slide. A new layout must return with its section
// element still open, like the others.
QString section(const Slides::Slide& slide, int index, const Slides::ImageData& imageData)
{
    const QString& layout = slide.layout;
    const QStringList& bullets = slide.bullets;
    // Asked for only where a picture is shown, so the other layouts never run the check over its
    // whole value.
    const auto picture = [&] { return source(imageData, slide.image); };
    const QString first = bullets.isEmpty() ? QString() : bullets.first();

    if (layout == QLatin1String("foto")) {
        // The local `source` hides the function of that name inside this block; the call still
        // reaches the function because the lambda above was bound to it before.
        if (const std::optional<QString> source = picture()) {
            // The first background layer lies on top, so the gradient darkens the photo towards
            // the bottom, where the white title stands. The address takes single quotes because
            // the style attribute already uses double ones.
            QString text = "<section class=\"photo-slide\" style=\"background-image:linear-gradient(rgba(0,0,0,.05),"
                           "rgba(0,0,0,.25) 55%,rgba(0,0,0,.8)),url('"
                           + *source + "')\"><div class=\"bar\"></div><h2>" + esc(slide.title) + "</h2>";
            if (!bullets.isEmpty())
                text += "<p class=\"sub\">" + esc(first) + "</p>";
            if (!slide.credit.isEmpty())
                text += "<p class=\"credit\">" + esc(slide.credit) + "</p>";
            return text + num(index) + notes(slide);
        }
    }
    if (layout == QLatin1String("grafik")) {
        QList<Slides::ChartPoint> points;
        // A bullet that cannot be read as a point is left out and does not spoil the chart: three
        // bullets with one unreadable still give two columns.
        for (const QString& bullet : bullets)
            if (const auto point = Slides::chartPoint(bullet))
                points.append(*point);
        if (points.size() >= 2) {
            QString text = head(slide);
            text += slide.caption.isEmpty() ? kRule : "<p class=\"cap\">" + esc(slide.caption) + "</p>";
            // At most eight columns. Cutting here, before the call, makes the scale and the marked
            // top come from the columns actually shown.
            return text + chart(points.mid(0, 8)) + num(index) + notes(slide);
        }
    }
    if (layout == QLatin1String("zaman") && !bullets.isEmpty()) {
        QString text = head(slide) + kRule + "<ol class=\"time\">";
        // Six entries fit the line; further bullets do not appear on the page.
        for (const QString& bullet : bullets.mid(0, 6)) {
            const Slides::Pair pair = Slides::pipe(bullet);
            // Without a right half the text goes below the dot and the date stays empty. The empty
            // element must remain: its fixed 44 pixels and the 7 pixel margin put the dot at 51 to
            // 77, across the line drawn at 64.
            if (pair.right.isEmpty())
                text += "<li><b></b><i></i><span>" + esc(pair.left) + "</span></li>";
            else
                text += "<li><b>" + esc(pair.left) + "</b><i></i><span>" + esc(pair.right) + "</span></li>";
        }
        return text + "</ol>" + num(index) + notes(slide);
    }
    if (layout == QLatin1String("kartlar") && !bullets.isEmpty()) {
        QString text = head(slide) + kRule + "<div class=\"cards\">";
        int n = 0;
        // Four cards at most, numbered from 1 in the order of the bullets. A bullet without a
        // right half gives a card with a heading only.
        for (const QString& bullet : bullets.mid(0, 4)) {
            const Slides::Pair pair = Slides::pipe(bullet);
            text += "<div class=\"card\"><i>" + QString::number(++n) + "</i><h3>" + esc(pair.left) + "</h3>";
            if (!pair.right.isEmpty())
                text += "<p>" + esc(pair.right) + "</p>";
            text += "</div>";
        }
        return text + "</div>" + num(index) + notes(slide);
    }
    // A "foto" that gets this far had no usable picture. Neither this layout nor the closing one
    // prints a page number, yet both count as pages, since num() works from the slide's index.
    if (layout == QLatin1String("bolum") || layout == QLatin1String("foto")) {
        QString text = "<section class=\"cover\"><div class=\"bar\"></div><h1 class=\"sec\">" + esc(slide.title) + "</h1>";
        if (!bullets.isEmpty())
            text += "<p class=\"sub\">" + esc(first) + "</p>";
        return text + notes(slide);
    }
    if (layout == QLatin1String("kapanis")) {
        QString text = "<section class=\"cover\"><div class=\"bar\"></div><h1>" + esc(slide.title) + "</h1>";
        for (const QString& bullet : bullets.mid(0, 4))
            text += "<p class=\"sub\">" + esc(bullet) + "</p>";
        return text + notes(slide);
    }
    if (layout == QLatin1String("soz")) {
        // What is quoted depends on the number of bullets. With none, the title is the quote and
        // has no source; with one, the bullet is the quote and the title its source; with two or
        // more, the second bullet is the source and the title is not shown.
        const QString quote = bullets.isEmpty() ? slide.title : first;
        const QString source = bullets.size() >= 2 ? bullets.at(1) : bullets.size() == 1 ? slide.title : QString();
        QString text = "<section class=\"content quote\"><div class=\"q\">“</div><blockquote>" + esc(quote) + "</blockquote>";
        if (!source.isEmpty())
            text += "<p class=\"by\">— " + esc(source) + "</p>";
        return text + num(index) + notes(slide);
    }
    if (layout == QLatin1String("rakamlar")) {
        QString text = head(slide) + kRule + "<div class=\"tiles\">";
        // Four tiles at most, each with the left half large and the right half as its label.
        // Without bullets the slide keeps its title over an empty row, as there is no test for
        // that here.
        for (const QString& bullet : bullets.mid(0, 4)) {
            const Slides::Pair pair = Slides::stat(bullet);
            text += "<div class=\"tile\"><b>" + esc(pair.left) + "</b><span>" + esc(pair.right) + "</span></div>";
        }
        return text + "</div>" + num(index) + notes(slide);
    }
    // The only layout that reads the slide's own left and right lists; its bullets are not shown.
    if (layout == QLatin1String("karsilastirma"))
        return head(slide) + kRule + "<div class=\"cols\">" + column(slide.leftTitle, slide.left, "a")
               + column(slide.rightTitle, slide.right, "b") + "</div>" + num(index) + notes(slide);
    if (layout == QLatin1String("adimlar")) {
        QString text = head(slide) + kRule + "<ol class=\"steps\">";
        int n = 0;
        // Five steps at most. The style sheet draws the connecting line from 10% to 90% of the
        // width, about the centres of the first and last of five circles.
        for (const QString& bullet : bullets.mid(0, 5))
            text += "<li><i>" + QString::number(++n) + "</i><span>" + esc(bullet) + "</span></li>";
        return text + "</ol>" + num(index) + notes(slide);
    }
    // Reached by unknown layout names too, so a misspelt layout still shows its title, bullets and
    // picture.
    return bulletSlide(slide, index, picture());
}

} // namespace

QString Slides::html(const QString& title, const QString& subtitle, const QList<Slide>& slides, const Theme& theme,
                     const QString& coverImage, const QString& coverCredit, const ImageData& pictures)
{
    // The cover and each slide's picture in one list, empty names and repeats included, so that
    // prefetched() knows every name source() may ask for before any markup is built.
    QStringList files{coverImage};
    for (const Slide& slide : slides)
        files << slide.image;
    const ImageData imageData = prefetched(files, pictures);
    QString page = "<!doctype html>\n<html lang=\"" + Lang::code() + "\">";
    // The policy starts from "nothing" and opens three doors: images from data addresses, inline
    // styles and inline script. The two inline entries are needed, since the column heights and
    // photo backgrounds are style attributes and the navigation is a script in the page.
    page += "<head><meta charset=\"utf-8\"><meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
            "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; img-src data:; "
            "style-src 'unsafe-inline'; script-src 'unsafe-inline'\">\n<title>"
            + esc(title) + "</title>\n<style>\n";
    // The colours carry no "#", so it is added here: the default accent becomes "--accent:
    // #7A55EE". They go in unescaped and must be plain hex digits.
    page += ":root { --accent: #" + theme.accent + "; --dark: #" + theme.dark + "; --light: #" + theme.light
            + "; --ink: #" + theme.ink + "; --soft: #" + theme.soft + "; }\n";
    page += QString::fromUtf8(kStyle);
    page += "</style></head>\n<body><div class=\"deck\">\n";

    // Held for two uses: the background, and below the credit, which is written only when the
    // photo really shows.
    const std::optional<QString> cover = source(imageData, coverImage);
    if (cover)
        page += "<section class=\"cover photo\" style=\"background-image:linear-gradient(rgba(0,0,0,.25),"
                "rgba(0,0,0,.72)),url('"
                + *cover + "')\">";
    else
        page += "<section class=\"cover\">";
    page += "<div class=\"bar\"></div><h1>" + esc(title) + "</h1>";
    if (!subtitle.isEmpty())
        page += "<p class=\"sub\">" + esc(subtitle) + "</p>";
    if (cover && !coverCredit.isEmpty())
        page += "<p class=\"credit\">" + esc(coverCredit) + "</p>";
    page += "</section>\n";

    // The closing tag is added in this one place, which is why each return path of section()
    // leaves it off.
    for (int i = 0; i < slides.size(); ++i)
        page += section(slides.at(i), i, imageData) + "</section>\n";

    // The counter must come before the script, which writes the number of sections into "t" and
    // the current one into "n" while the page loads.
    page += "</div>\n<div class=\"hud\"><b id=\"n\">1</b> / <span id=\"t\"></span> &nbsp;·&nbsp; "
            "← → ilerle · F tam ekran · N notlar · P PDF</div>\n<script>";
    page += QString::fromUtf8(kScript);
    page += "</script></body></html>";
    return page;
}
