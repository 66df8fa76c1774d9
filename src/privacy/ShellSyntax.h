#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A command line read as a POSIX shell, bash or zsh reads it before it runs
// anything: quotes removed, backslashes and $'…' decoded, variables set
// earlier on the line put in, the commands inside $(…), `…`, <(…) and >(…)
// read as commands of their own, here-documents and here-strings kept as
// the input of their command. What only running can tell (an unknown
// variable, a substitution's output, a glob, brace expansion) is marked.
// Pure text work: nothing runs, nothing is looked up on disk.
namespace ShellSyntax {

struct Word {
    QString text;          // as the command receives it, where known
    bool computed = false; // some of it is known only when the line runs
};

struct Command {
    QList<Word> words;             // leading assignments and redirections left out
    bool piped = false;            // its input is the output of the command before it
    std::optional<QString> input;  // what a here-document or here-string gives it
    bool inputComputed = false;
    std::optional<Word> inputFile; // the file a '<' gives it
    QStringList assignments;       // the names its leading assignments set (NAME=value cmd)
};

// Variables known from assignments: a value, or nothing when it is known
// only at run time. Unlisted names are unknown too.
using Variables = QHash<QString, std::optional<QString>>;

struct Script {
    // Every command the line holds, those of substitutions first, each
    // before the command whose words they are part of.
    QList<Command> commands;
    bool broken = false; // an unclosed quote, substitution or here-document, or nesting too deep
};

// `variables` are those known before the line, and are changed by its
// assignments.
Script read(const QString& line, Variables& variables);

} // namespace ShellSyntax
