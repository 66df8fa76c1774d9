#include "voice/RecogniserGrammar.h"

#include <QStringList>

namespace {

// The sounds of the US English model.
const QStringList kSounds = {"AA", "AE", "AH", "AO", "AW", "AY", "B",  "CH", "D",  "DH", "EH", "ER", "EY",
                             "F",  "G",  "HH", "IH", "IY", "JH", "K",  "L",  "M",  "N",  "NG", "OW", "OY",
                             "P",  "R",  "S",  "SH", "T",  "TH", "UH", "UW", "V",  "W",  "Y",  "Z",  "ZH"};

// What other speech costs: its first sound, and each sound after it, as the
// probabilities of the grammar's steps. Free sounds always fit better than
// whole words and would swallow the commands; dear sounds let commands
// swallow ordinary sentences. The first sound costs more so that a short
// command ("undo", "focus") is not lost to the few sounds it is made of.
// Chosen with the spoken table of the tests (two synthetic voices): a tenth
// or ten times the price for each sound loses commands or hears sentences
// as commands.
constexpr const char* kFirstSoundPrice = "0.00000000000001";
constexpr const char* kSoundPrice = "0.000000001";

// Sounds are words of their own, named apart from every dictionary word.
QString soundWord(const QString& sound)
{
    return QLatin1Char('_') + sound.toLower();
}

} // namespace

QString RecogniserGrammar::jsgf()
{
    const auto priced = [](const char* price) {
        QStringList sounds;
        for (const QString& sound : kSounds)
            sounds << QStringLiteral("/%1/ %2").arg(QLatin1String(price), soundWord(sound));
        return sounds.join(QStringLiteral(" | "));
    };
    // Every sentence of <command> is one the command parser maps; a bare
    // format stays short, as the parser wants it.
    // "tidy desktop" wants "my" or "the": bare, it took "hide desktop".
    // The two questions take no "please": nobody asks them with one, and
    // a trailing "please" let them swallow the end of other questions
    // ("can you sing a song" as "what can you do please").
    return QStringLiteral(R"(#JSGF V1.0;
grammar komut;
public <s> = <command> | <other>;
<command> = [<wake>] (<cmd> [please] | <ask> | <fmt>);
<ask> = what can you do | what did you eat;
<other> = <first> <more>;
<more> = <sound> <more> | <NULL>;
<first> = %1;
<sound> = %2;
<wake> = hey nomlet | nomlet | hey;
<fmt> = pdf | jpg | jpeg | png | heic | word | mp4 | gif | plain text | audio;
<obj> = it | this | that | these | them | this file | these files | the file | the files | the screenshot
 | the screenshots | these screenshots | my screenshots | the last screenshot | all screenshots | all the screenshots;
<cmd> = stop talking | be quiet | shut up | stop | help
 | presentation mode | hide [my] desktop | hide [the] icons
 | (tidy | clean | clear) [up] [my | the] downloads | save [my | the] layout | restore [my] layout
 | put the icons back | focus | weekly (report | card)
 | (merge | combine) [<obj>] [into (a | one) [single] pdf] | make (one | a single) pdf
 | (shrink | compress) [<obj>] | make <obj> smaller [for whatsapp]
 | copy the text [of <obj>] | copy text | extract text | read the text
 | remove the background | cut out [<obj>] | cutout
 | (convert | turn | change) [<obj>] (to | into) [a] <fmt> | make <obj> [a] <fmt> | save as [a] <fmt>
 | tidy [up] (my | the) desktop | clean up my desktop | clean (my | the) desktop | eat (my | the) desktop
 | give everything back | give them all back | spit everything [out] | spit them all [out]
 | give it back | spit it out | spit out | undo
 | open your belly | show me your belly;
)")
        .arg(priced(kFirstSoundPrice), priced(kSoundPrice));
}

QList<QPair<QString, QString>> RecogniserGrammar::extraWords()
{
    QList<QPair<QString, QString>> words = {
        {"nomlet", "N AA M L EH T"}, {"nomlet", "N OW M L EH T"},
        {"jpg", "JH EY P EH G"},     {"jpg", "JH EY P IY JH IY"},
        {"jpeg", "JH EY P EH G"},    {"png", "P IY EH N JH IY"},
        {"png", "P IH NG"},          {"heic", "HH IY K"},
        {"heic", "HH AY K"},         {"heic", "EY CH IY AY S IY"},
        {"mp4", "EH M P IY F AO R"},
        {"gif", "G IH F"},           {"gif", "JH IH F"},
    };
    for (const QString& sound : kSounds)
        words.append({soundWord(sound), sound});
    return words;
}

bool RecogniserGrammar::isOtherSpeech(const QString& word)
{
    return word.startsWith(QLatin1Char('_'));
}
