#pragma once

#include <QList>
#include <QPair>
#include <QString>

// The English desk commands as a JSGF grammar for the decoder: a recogniser
// held to these sentences hears them far more reliably than with the whole
// language model. Its sentences are the English phrases the command parser
// (VoiceCommands) knows, with the objects and formats people say with them.
namespace RecogniserGrammar {

QString jsgf();

// Words of the grammar that the US English dictionary lacks, with their
// pronunciations; a word may come more than once.
QList<QPair<QString, QString>> extraWords();

} // namespace RecogniserGrammar
