/*
 * Finds the desk command in a spoken sentence by plain substring tests. parse() normalises the
 * sentence with prepared(), then goes through three stages: a table of tests, the conversion
 * formats, and last the desktop and belly phrases. The order of lists and stages settles sentences
 * that match several, so moving an entry changes what is understood. The remaining functions serve
 * the file commands: they recognise screenshots in speech and in file names, and narrow files to
 * those that can become a wanted format.
 */
#include "voice/VoiceCommands.h"

#include "base/Blanks.h"
#include "base/Fold.h"
#include "convert/Converter.h"

#include <algorithm>
#include <utility>

namespace {

using Kind = VoiceCommand::Kind;

const QStringList wakeWords = {"hey nomlet", "nomlet", "nomlit", "nomlat", "nomled", "hey "};

// The surrounding spaces keep short words from matching inside longer ones: " sus " is not found
// in " susam ".
const QStringList stopTalking = {" sus ", " dur ", "sessiz ol", "stop talking", " be quiet", " shut up", " stop "};
const QStringList help = {"neler yapabilirsin", "ne yapabilirsin", "ne ise yarar", "yardim", "what can you do", " help "};
const QStringList present = {"sunum modu",   "masaustunu gizle", "ikonlari gizle",  "simgeleri gizle", "presentation mode",
                             "hide desktop", "hide my desktop",  "hide the icons", "hide icons"};
// A sentence needs a phrase from this list and one from the next, so neither a mention of the
// folder nor a bare "clean" starts the sweep.
const QStringList downloadsPlace = {"indirilenler", "downloads"};
const QStringList downloadsAction = {"temizle", "topla", "bosalt", "clean", "tidy", "clear"};
const QStringList saveLayout = {"duzeni kaydet", "duzenimi kaydet", "save layout", "save my layout", "save the layout"};
const QStringList restoreLayout = {"duzeni geri",    "eski duzen",        "duzenime don",
                                   "restore layout", "restore my layout", "put the icons back"};
const QStringList focus = {"odak", "odaklan", "pomodoro", "focus"};
const QStringList weeklyCard = {"haftalik karne", "haftalik kart", "karnemi", "weekly report", "weekly card"};
const QStringList merge = {"birlestir", "tek pdf",  "tek bir pdf", "hepsini bir pdf", "merge",
                           "combine",   "one pdf", "single pdf",  "into a pdf"};
const QStringList shrink = {"kucult", "sikistir",         "boyutunu azalt", "shrink",
                            "compress", "make it smaller", "smaller",        "whatsapp"};
const QStringList copyText = {"yaziyi kopyala", "yazisini kopyala", "metni kopyala", "yaziyi al",    "ne yaziyor",
                              "oku bunu",       "copy the text",    "copy text",     "extract text", "read the text"};
const QStringList cutout = {"arka plan", "arkaplan", "dekupe", "background", "cutout", "cut out"};
// "yap" is meant to match longer forms such as "yapar" too, while " to " needs its spaces, or
// "photo" would count as a verb.
const QStringList convertVerbs = {"cevir", "yap",    "donustur", "kaydet", "convert", "turn",
                                  "make",  "save as", "change",  " to ",   "olarak"};
const QStringList tidy = {"masaustunu topla",  "masaustunu temizle", "masaustunu duzenle", "masaustunu ye",
                          "ortaligi topla",    "tidy",               "clean up my desktop", "clean my desktop",
                          "clean the desktop", "eat my desktop",     "eat the desktop"};
const QStringList spitAll = {"hepsini geri", "hepsini tukur",        "hepsini kus",       "her seyi geri",
                             "hepsini ver",  "give everything back", "give them all back", "spit everything",
                             "spit them all"};
const QStringList spitLast = {"geri ver", " tukur", " kus ", "kusar misin", "give it back", "spit it out", "spit out", "undo"};
const QStringList openBelly = {"karnini ac",  "karnin",          "ne yedin",          "neler yedin",
                               "icinde ne var", "open your belly", "what did you eat", "show me your belly"};
const QStringList screenshotWords = {"ekran goruntu", "ekran resmi", "ss'", "screenshot", "screen shot"};
const QStringList screenshotPrefixes = {"ekran resmi", "ekran goruntusu", "screenshot", "screen shot", "capture d"};

// Each conversion key with the phrases that name it, in the order they are
// tried: "jpg" before "png" and so on, each format's phrases in order.
const std::pair<const char*, QStringList> formats[] = {
    {"pdf", {"pdf"}},
    {"jpg", {"jpg", "jpeg", "jipeg", "cipeg"}},
    {"png", {"png"}},
    {"heic", {"heic"}},
    {"docx", {"word", "docx"}},
    {"txt", {"txt", "duz metin", "plain text"}},
    {"mp4", {"mp4", "mp 4"}},
    {"mov", {" mov "}},
    {"gif", {" gif", "gif'"}},
    {"m4a", {"sese cevir", "sesini al", "audio", "m4a"}},
};

// A stop word only stops speech in a short sentence: in a long one
// (" dur " in a request) it is just a word.
constexpr int kStopLength = 29;
// A sentence this short may name a format without a verb ("mov", "png").
constexpr int kBareFormatLength = 17;

// Folded, padded with a space at both ends, the wake words cut wherever
// they occur and doubled spaces halved once.
QString prepared(const QString& sentence)
{
    // The padding gives the first and last words a space on both sides. The folded "nomlet sus"
    // becomes " nomlet sus "; cutting the wake word leaves three spaces before "sus", halving
    // leaves two, and " sus " still matches.
    QString text = QLatin1Char(' ') + fold(sentence) + QLatin1Char(' ');
    for (const QString& wake : wakeWords)
        text.replace(wake, QStringLiteral(" "));
    text.replace(QStringLiteral("  "), QStringLiteral(" "));
    return text;
}

std::optional<VoiceCommand> format(const QString& text)
{
    // The length includes the padding. " png " is 5 long and passes without a verb; "what is a png
    // file" is 20 when padded, has no verb and names no conversion.
    if (!VoiceCommands::has(text, convertVerbs) && text.size() > kBareFormatLength)
        return std::nullopt;
    for (const auto& [key, phrases] : formats) {
        if (VoiceCommands::has(text, phrases))
            return VoiceCommand::convertTo(QString::fromLatin1(key));
    }
    return std::nullopt;
}

} // namespace

bool VoiceCommands::has(const QString& text, const QStringList& phrases)
{
    // A match may lie inside a longer word, as "odak" does in "odaklanmam"; spaces written into a
    // phrase are what prevents that.
    return std::any_of(phrases.begin(), phrases.end(), [&](const QString& phrase) { return text.contains(phrase); });
}

std::optional<VoiceCommand> VoiceCommands::parse(const QString& sentence)
{
    const QString text = prepared(sentence);
    // Covers a sentence that was blank or just a wake word, and one with a single character left.
    if (Blanks::trim(text).size() < 2)
        return std::nullopt;

    // Earlier tests shadow later ones: "tidy my downloads" is the Downloads
    // sweep, "make one pdf" a merge, "hepsini geri ver" gives all back.
    const std::pair<Kind, bool> tests[] = {
        {Kind::stopTalking, has(text, stopTalking) && text.size() <= kStopLength},
        {Kind::help, has(text, help)},
        {Kind::present, has(text, present)},
        {Kind::sweepDownloads, has(text, downloadsPlace) && has(text, downloadsAction)},
        {Kind::saveLayout, has(text, saveLayout)},
        {Kind::restoreLayout, has(text, restoreLayout)},
        {Kind::focus, has(text, focus)},
        {Kind::weeklyCard, has(text, weeklyCard)},
        {Kind::merge, has(text, merge)},
        {Kind::shrink, has(text, shrink)},
        {Kind::copyText, has(text, copyText)},
        {Kind::cutout, has(text, cutout)},
    };
    // The tests were all computed above; this loop applies the precedence by taking the first that
    // held.
    for (const auto& [kind, holds] : tests) {
        if (holds)
            return VoiceCommand(kind);
    }
    // "clean up my desktop" has no conversion verb and, at 21 padded characters, is too long for a
    // bare format, so it falls through to the lists below.
    if (const std::optional<VoiceCommand> converted = format(text))
        return converted;
    // spitAll has to precede spitLast, because "hepsini geri ver" contains both "hepsini geri" and
    // "geri ver".
    const std::pair<Kind, const QStringList*> rest[] = {
        {Kind::tidy, &tidy},
        {Kind::spitAll, &spitAll},
        {Kind::spitLast, &spitLast},
        {Kind::openBelly, &openBelly},
    };
    for (const auto& [kind, phrases] : rest) {
        if (has(text, *phrases))
            return VoiceCommand(kind);
    }
    return std::nullopt;
}

bool VoiceCommands::mentionsScreenshots(const QString& text)
{
    // Folds the raw phrase but adds no padding, so the words in this list carry no spaces at their
    // ends.
    return has(fold(text), screenshotWords);
}

bool VoiceCommands::isScreenshotName(const QString& fileName)
{
    const QString folded = fold(fileName);
    // The name has to open with the prefix: "screenshot 1.png" counts, "my screenshot.png" does
    // not.
    return std::any_of(screenshotPrefixes.begin(), screenshotPrefixes.end(),
                       [&](const QString& prefix) { return folded.startsWith(prefix); });
}

QStringList VoiceCommands::supported(const QStringList& paths, const QString& key)
{
    QStringList kept;
    for (const QString& path : paths) {
        // Each file is asked about by itself, so one without this target drops out and the others
        // stay; the result may be empty.
        const QList<Converter::Target> targets = Converter::targets(path);
        if (std::any_of(targets.begin(), targets.end(), [&](const Converter::Target& t) { return t.ext == key; }))
            kept << path;
    }
    return kept;
}
