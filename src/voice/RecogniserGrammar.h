#pragma once

#include <QList>
#include <QPair>
#include <QString>

// The English desk commands as a JSGF grammar for the decoder: a recogniser
// held to these sentences hears them far more reliably than with the whole
// language model. Its sentences are the English phrases the command parser
// (VoiceCommands) knows, with the objects and formats people say with them.
//
// A grammar alone hears every sound as the command it resembles most, so the
// grammar has one more way through: any run of speech sounds, each sound a
// word of its own that costs a fixed price. A sentence that no command fits
// well comes out as such sounds (other speech), and goes to the chat.
namespace RecogniserGrammar {

// The public rule is <s>: <command> or <other>.
QString jsgf();

// Words of the grammar that the US English dictionary lacks, with their
// pronunciations; a word may come more than once.
QList<QPair<QString, QString>> extraWords();

// The word is one of the speech sounds of <other>.
bool isOtherSpeech(const QString& word);

} // namespace RecogniserGrammar
