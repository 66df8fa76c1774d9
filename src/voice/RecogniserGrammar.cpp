#include "voice/RecogniserGrammar.h"

QString RecogniserGrammar::jsgf()
{
    return QStringLiteral(R"(#JSGF V1.0;
grammar komut;
public <s> = [<wake>] <cmd> [please];
<wake> = hey nomlet | nomlet | hey;
<fmt> = pdf | jpg | jpeg | png | heic | word | mp4 | gif | plain text | audio;
<obj> = it | this | that | these | them | this file | these files | the file | the files | the screenshot
 | the screenshots | these screenshots | my screenshots | the last screenshot | all screenshots | all the screenshots;
<cmd> = stop talking | be quiet | shut up | stop | help | what can you do
 | presentation mode | hide [my | the] desktop | hide [the] icons
 | (tidy | clean | clear) [up] [my | the] downloads | save [my | the] layout | restore [my | the] layout
 | put the icons back | focus | weekly (report | card)
 | (merge | combine) [<obj>] [into (a | one) [single] pdf] | make (one | a single) pdf
 | (shrink | compress) [<obj>] | make <obj> smaller [for whatsapp]
 | copy the text [of <obj>] | copy text | extract [the] text | read the text
 | remove the background | cut out [<obj>] | cutout
 | (convert | turn | change) [<obj>] (to | into) [a] <fmt> | make <obj> [a] <fmt> | save <obj> as [a] <fmt> | <fmt>
 | tidy [up] [my | the] desktop | clean up [my | the] desktop | clean [my | the] desktop | eat [my | the] desktop
 | give everything back | give them all back | spit everything [out] | spit them all [out]
 | give it back | spit it out | spit out | undo
 | open your belly | what did you eat | show me your belly;
)");
}

QList<QPair<QString, QString>> RecogniserGrammar::extraWords()
{
    return {
        {"nomlet", "N AA M L EH T"}, {"nomlet", "N OW M L EH T"},
        {"jpg", "JH EY P EH G"},     {"jpg", "JH EY P IY JH IY"},
        {"jpeg", "JH EY P EH G"},    {"png", "P IY EH N JH IY"},
        {"png", "P IH NG"},          {"heic", "HH IY K"},
        {"heic", "EY CH IY AY S IY"}, {"mp4", "EH M P IY F AO R"},
        {"gif", "G IH F"},           {"gif", "JH IH F"},
    };
}
