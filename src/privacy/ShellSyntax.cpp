/*
 * Reads a shell command line, running nothing, into a flat list of commands with their words,
 * assignments, input and piping. A Reader walks the text once with a single position: list()
 * splits commands, readWord() unquotes words, and substitutions start a nested Reader on the same
 * Script and Variables. Commands inside a substitution are therefore appended before the command
 * that contains them. Variables are followed on the way: a value is known text, or nullopt once it
 * depends on run time. Text that cannot be followed to its end sets `broken`, which stops the
 * loops; commands gathered before that stay in the Script.
 */
#include "privacy/ShellSyntax.h"

namespace ShellSyntax {

namespace {

// The outermost Reader has depth 0, so nesting down to depth 24 is read and the next level marks
// the script broken. This bounds the recursion, which the text itself drives.
constexpr int kDeepest = 24;

bool isNameStart(QChar c)
{
    // The check against 128 keeps letters such as 'é' out, which isLetter() alone would accept:
    // the shell's names are ASCII.
    return c == '_' || (c.unicode() < 128 && c.isLetter());
}

bool isNameChar(QChar c)
{
    return isNameStart(c) || (c >= '0' && c <= '9');
}

bool endsWord(QChar c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == ';' || c == '&' || c == '|' || c == '(' || c == ')' || c == '<'
           || c == '>';
}

int hexValue(QChar c)
{
    if (c >= '0' && c <= '9')
        return c.unicode() - '0';
    if (c >= 'a' && c <= 'f')
        return c.unicode() - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c.unicode() - 'A' + 10;
    // -1 also ends the digit loop in ansiC(), so an escape takes no more than the hex digits that
    // are there.
    return -1;
}

// NAME=value or NAME+=value at the start of a word.
struct Assignment {
    QString name;
    bool append = false;
    // For PATH+=:/x the text is "PATH+=:/x" and value is 6, so mid(6) gives ":/x".
    qsizetype value = 0; // where the value starts in the word's text
};

// A here-document whose operator was read but whose body, which starts after the next newline, was
// not. It has to remember its command by index, since that command may be finished and stored
// before the body is reached.
struct HereDocument {
    QString delimiter;
    bool quoted = false;
    bool stripTabs = false;
    qsizetype command = -2; // -2: the command being read; -1: none
};

class Reader {
public:
    Reader(const QString& text, Variables& variables, Script& out, int depth)
        : s(text)
        , n(text.size())
        , vars(variables)
        , out(out)
        , depth(depth)
    {
        // No exception and no early return: the loops of list() and quoted() test `broken` first,
        // so a Reader that is too deep takes nothing.
        if (depth > kDeepest)
            out.broken = true;
    }

    // Commands up to the end, or, inside $( ), up to its ')', which is taken.
    void list(bool substitution)
    {
        Command command;
        bool piped = false;
        int parens = 0;
        // Closes the command being read and ties its here-documents to it. The index is known just
        // now: in "cat <<E $(date)" the inner date is stored first as 0, and cat becomes 1.
        const auto finish = [&](bool pipeNext) {
            if (command.words.isEmpty() && command.assignments.isEmpty()) {
                // An empty command must not lose the pipe before it: in "a | (b" the '(' finishes
                // an empty command, and b still has to count as piped. In "(a) | b" the pipe
                // itself comes after an empty command.
                piped = piped || pipeNext;
                for (HereDocument& doc : pending)
                    if (doc.command == -2)
                        doc.command = -1;
                command = Command();
                return;
            }
            command.piped = piped;
            // Runs after the command's words are complete, so "read x" makes x unknown for what
            // follows, not for its own words.
            learn(command);
            out.commands << command;
            for (HereDocument& doc : pending)
                if (doc.command == -2)
                    doc.command = out.commands.size() - 1;
            command = Command();
            piped = pipeNext;
        };
        while (!out.broken) {
            skipBlanks();
            if (i >= n) {
                finish(false);
                // A substitution that never met its ')' and a here-document with no line after it,
                // as in "cat <<E", are both incomplete.
                if (substitution || !pending.isEmpty())
                    out.broken = true;
                return;
            }
            const QChar c = s[i];
            const QChar next = i + 1 < n ? s[i + 1] : QChar();
            // Reached at the start of a word, so the '#' in "a#b" remains part of that word. The
            // newline is left for the next turn, which ends the command.
            if (c == '#') {
                while (i < n && s[i] != '\n')
                    ++i;
            } else if (c == '\n') {
                ++i;
                // finish() comes before hereDocuments(), which needs the index of the command each
                // body goes to.
                finish(false);
                hereDocuments();
            } else if (c == ')') {
                ++i;
                finish(false);
                // Parentheses opened by subshells are closed first; the ')' after them ends the
                // substitution. In a top-level text an unmatched ')' merely ends a command, as
                // after a pattern of "case".
                if (parens > 0)
                    --parens;
                else if (substitution)
                    return;
            } else if (c == '(') {
                ++i;
                // "name ()": a function's definition, its body follows.
                qsizetype j = i;
                while (j < n && (s[j] == ' ' || s[j] == '\t'))
                    ++j;
                if (!command.words.isEmpty() && j < n && s[j] == ')') {
                    i = j + 1;
                    // The name is dropped, as defining a function does not run it. The body's
                    // commands are then read like others, whether or not the function is called.
                    command = Command();
                    continue;
                }
                finish(false);
                ++parens;
            } else if (c == ';') {
                // The longest operator is tried first: ";;&" takes 3 characters, ";;" and ";&"
                // take 2, a plain ';' takes 1.
                i += s.mid(i, 3) == QLatin1String(";;&") ? 3 : (next == ';' || next == '&') ? 2 : 1;
                finish(false);
            } else if (c == '&' && next == '&') {
                i += 2;
                finish(false);
            } else if (c == '&' && next == '>') {
                i += i + 2 < n && s[i + 2] == '>' ? 3 : 2;
                // The file name is not kept, but reading it records the commands of substitutions
                // in it.
                target(command);
            } else if (c == '&') {
                ++i;
                finish(false);
            } else if (c == '|' && next == '|') {
                i += 2;
                finish(false);
            } else if (c == '|') {
                i += next == '&' ? 2 : 1;
                finish(true);
            } else if ((c == '<' || c == '>') && next != '(') {
                redirection(command);
            } else {
                Word word;
                bool digits = false;
                std::optional<Assignment> assignment;
                readWord(word, digits, assignment);
                if (out.broken)
                    return;
                // In "2>log" the 2 is dropped, and the next turn reads the redirection. In "echo 2
                // >log" a blank follows the 2, so it stays an argument.
                if (digits && i < n && (s[i] == '<' || s[i] == '>')) // a descriptor's number
                    continue;
                // "export A=b" both sets A and keeps "A=b" as an argument, while in "echo A=b" the
                // text is an argument and A is left alone.
                const bool declares = !command.words.isEmpty() && isDeclaration(command.words.first().text);
                if (assignment && (command.words.isEmpty() || declares))
                    assign(*assignment, word);
                if (assignment && command.words.isEmpty()) {
                    command.assignments << assignment->name;
                    continue;
                }
                command.words << word;
            }
        }
    }

    // Text as between double quotes, up to `closing` or, without it, the end.
    void quoted(Word& word, QChar closing)
    {
        while (i < n && !out.broken) {
            const QChar c = s[i];
            if (!closing.isNull() && c == closing) {
                ++i;
                return;
            }
            if (c == '\\' && i + 1 < n) {
                const QChar e = s[i + 1];
                if (e == '\n') {
                    i += 2;
                    continue;
                }
                // Before other characters the backslash stays, so "a\nb" in double quotes keeps
                // both '\' and 'n'. With no closing character, as in a here-document, \" keeps its
                // backslash as well.
                if (e == '$' || e == '`' || e == '\\' || (!closing.isNull() && e == closing)) {
                    word.text += e;
                    i += 2;
                    continue;
                }
                word.text += c;
                ++i;
                continue;
            }
            if (c == '$') {
                dollar(word);
                continue;
            }
            if (c == '`') {
                backticks(word);
                continue;
            }
            word.text += c;
            ++i;
        }
        // Reached with a closing character just when it was not found. Texts read without one end
        // where they end.
        if (!closing.isNull())
            out.broken = true;
    }

private:
    static bool isDeclaration(const QString& word)
    {
        static const QStringList words{"export", "declare", "typeset", "local", "readonly", "integer", "float"};
        return words.contains(word);
    }

    void skipBlanks()
    {
        // A newline is no blank here, since it ends a command; a backslash before it joins the two
        // lines.
        while (i < n) {
            if (s[i] == ' ' || s[i] == '\t')
                ++i;
            else if (s[i] == '\\' && i + 1 < n && s[i + 1] == '\n')
                i += 2;
            else
                break;
        }
    }

    void assign(const Assignment& assignment, const Word& word)
    {
        const QString& name = assignment.name;
        // A computed word makes the variable unknown even if its text was filled in: after x=a,
        // "y=$x" leaves y unknown. Appending needs a known old value: with x known as "a", x+=b
        // gives "ab"; with x unknown it stays unknown.
        if (word.computed || (assignment.append && !vars.value(name)))
            vars[name] = std::nullopt;
        else
            vars[name] = (assignment.append ? *vars.value(name) : QString()) + word.text.mid(assignment.value);
    }

    // What a finished command does to the variables it names: set at run
    // time, so unknown from now on.
    void learn(const Command& command)
    {
        static const QStringList reserved{"!", "{", "(", "if", "then", "else", "elif", "do", "while", "until", "time"};
        // Skips words that may stand before the real command: in "while read line" k becomes 1, so
        // read is seen and line becomes unknown.
        qsizetype k = 0;
        while (k < command.words.size() && reserved.contains(command.words[k].text))
            ++k;
        if (k >= command.words.size())
            return;
        const QString first = command.words[k].text;
        static const QStringList loops{"for", "select", "foreach"};
        static const QStringList setters{"read", "mapfile", "readarray", "getopts", "unset", "printf", "vared"};
        if (loops.contains(first) && k + 1 < command.words.size()) {
            vars[command.words[k + 1].text] = std::nullopt;
        } else if (setters.contains(first)) {
            // Options and formats are entered along with the names. That costs nothing but extra
            // unknown entries, and saves knowing each command's syntax.
            for (qsizetype j = k + 1; j < command.words.size(); ++j)
                vars[command.words[j].text] = std::nullopt;
        } else if (first == QLatin1String("source") || first == QLatin1String(".")) {
            // A sourced file can set whatever it likes, so no value known before it can be relied
            // on.
            for (auto it = vars.begin(); it != vars.end(); ++it)
                it.value() = std::nullopt;
        }
    }

    void redirection(Command& command)
    {
        // The operators are tested from longest to shortest, as "<<<" also begins with "<<" and
        // '<'.
        if (s.mid(i, 3) == QLatin1String("<<<")) {
            i += 3;
            Word word;
            if (!target(command, &word))
                return;
            // The shell ends a here-string with a newline: "cat <<< hi" has the input "hi\n".
            command.input = word.text + '\n';
            command.inputComputed = command.inputComputed || word.computed;
            return;
        }
        if (s.mid(i, 2) == QLatin1String("<<")) {
            const bool strip = i + 2 < n && s[i + 2] == '-';
            i += strip ? 3 : 2;
            skipBlanks();
            const qsizetype start = i;
            Word word;
            if (!target(command, &word))
                return;
            // Quotes are gone from word.text, so the raw text tells whether the delimiter was
            // quoted: <<'E' and <<E both end at E, but the first body is literal. Blanks were
            // skipped before `start` to keep them out.
            const QString raw = s.mid(start, i - start);
            const bool literal = raw.contains('\'') || raw.contains('"') || raw.contains('\\');
            pending << HereDocument{word.text, literal, strip, -2};
            return;
        }
        // True for a plain '<', where the word is a file to read. "<>" opens for writing too, and
        // after "<&" comes a descriptor.
        const bool input = s[i] == '<' && !(i + 1 < n && (s[i + 1] == '>' || s[i + 1] == '&'));
        ++i;
        // Takes the second character of ">>", ">&", ">|", "<>" and "<&". Left in place, it would
        // look like the end of a word to target(), which would call "2>&1" broken.
        if (i < n && (s[i] == '>' || s[i] == '&' || s[i] == '|' || (s[i - 1] == '<' && s[i] == '>')))
            ++i;
        Word word;
        if (target(command, &word) && input)
            command.inputFile = word;
    }

    // The word a redirection names; its substitutions run, it is no argument.
    bool target(Command&, Word* into = nullptr)
    {
        skipBlanks();
        // A redirection without a name, as in "echo >", cannot be followed. A process substitution
        // is a valid name although it starts with '<' or '>': "sort < <(ls)".
        if (i >= n || (endsWord(s[i]) && !((s[i] == '<' || s[i] == '>') && i + 1 < n && s[i + 1] == '('))) {
            out.broken = true;
            return false;
        }
        Word word;
        bool digits = false;
        std::optional<Assignment> assignment;
        readWord(word, digits, assignment);
        if (into)
            *into = word;
        return !out.broken;
    }

    void hereDocuments()
    {
        // Bodies follow one another in the order of their operators, so the list is worked through
        // from the front, with i moving on from one body to the next.
        const QList<HereDocument> docs = pending;
        pending.clear();
        for (const HereDocument& doc : docs) {
            QString body;
            for (;;) {
                if (i >= n) {
                    out.broken = true;
                    return;
                }
                qsizetype end = s.indexOf('\n', i);
                if (end < 0)
                    end = n;
                QString line = s.mid(i, end - i);
                // A last line without a newline can still be the delimiter; i then stops at n. If
                // it is not, the next turn finds no more text and marks the script broken.
                i = std::min(end + 1, n);
                if (doc.stripTabs) {
                    qsizetype tabs = 0;
                    while (tabs < line.size() && line[tabs] == '\t')
                        ++tabs;
                    // For "<<-" the tabs go before the comparison, so an indented delimiter ends
                    // the body too.
                    line = line.mid(tabs);
                }
                if (line == doc.delimiter)
                    break;
                body += line + '\n';
            }
            bool computed = false;
            if (!doc.quoted) {
                Word word;
                Reader inner(body, vars, out, depth + 1);
                inner.quoted(word, QChar());
                // `inner` refers to `body` itself, so the body may be replaced only once that
                // Reader has finished.
                body = word.text;
                computed = word.computed;
            }
            if (doc.command >= 0 && doc.command < out.commands.size()) {
                // The index still holds after substitutions in the body added commands, because
                // commands are appended and never inserted or removed.
                out.commands[doc.command].input = body;
                out.commands[doc.command].inputComputed = computed;
            }
        }
    }

    // Reads one word from i up to an unquoted word end, joining its pieces: a"b c"'d' gives "ab
    // cd". `digits` reports a word of bare digits; `assignment` is set when it starts with NAME=
    // or NAME+=.
    void readWord(Word& word, bool& digits, std::optional<Assignment>& assignment)
    {
        const qsizetype start = i;
        bool plainName = true; // unquoted name characters so far, before any '='
        digits = true;
        while (i < n && !out.broken) {
            const QChar c = s[i];
            if (endsWord(c)) {
                // <( ) and >( ): a command whose output or input is a file name.
                if ((c == '<' || c == '>') && i + 1 < n && s[i + 1] == '(') {
                    i += 2;
                    substitution(word);
                    digits = plainName = false;
                    continue;
                }
                break;
            }
            if (!(c >= '0' && c <= '9'))
                digits = false;
            if (c == '\\') {
                if (i + 1 < n && s[i + 1] == '\n') {
                    i += 2;
                    continue;
                }
                if (i + 1 < n)
                    word.text += s[i + 1];
                i += 2;
                plainName = false;
                continue;
            }
            if (c == '\'') {
                // Nothing has a meaning between single quotes, not even a backslash, so the next
                // quote is the end.
                const qsizetype close = s.indexOf('\'', i + 1);
                if (close < 0) {
                    out.broken = true;
                    return;
                }
                word.text += s.mid(i + 1, close - i - 1);
                i = close + 1;
                plainName = false;
                continue;
            }
            if (c == '"') {
                ++i;
                quoted(word, '"');
                plainName = false;
                continue;
            }
            // Has to come before the general '$', which would take the '$' as plain text and leave
            // the escapes undecoded. Between double quotes $' has no such meaning, and quoted()
            // does not look for it.
            if (c == '$' && i + 1 < n && s[i + 1] == '\'') {
                i += 2;
                ansiC(word);
                plainName = false;
                continue;
            }
            if (c == '$' && i + 1 < n && s[i + 1] == '"') {
                i += 2;
                quoted(word, '"');
                plainName = false;
                continue;
            }
            if (c == '$') {
                dollar(word);
                plainName = false;
                continue;
            }
            if (c == '`') {
                backticks(word);
                plainName = false;
                continue;
            }
            // Quotes, escapes and other characters clear plainName, so "A"=b and --a=b are no
            // assignments, nor is 1a=b, which starts with a digit. Later '=' signs belong to the
            // value.
            if (!assignment && plainName && i > start && isNameStart(s[start])
                && (c == '=' || (c == '+' && i + 1 < n && s[i + 1] == '='))) {
                const bool append = c == '+';
                word.text += append ? QStringLiteral("+=") : QStringLiteral("=");
                assignment = Assignment{word.text.left(word.text.size() - (append ? 2 : 1)), append, word.text.size()};
                i += append ? 2 : 1;
                if (i < n && s[i] == '(') { // an array: its values are not followed
                    array();
                    word.computed = true;
                }
                continue;
            }
            if (!isNameChar(c))
                plainName = false;
            // The pattern stays in the text as written, but the file names it stands for are known
            // at run time.
            if (c == '*' || c == '?')
                word.computed = true;
            else if (c == '[' && braceOrBracket(']'))
                word.computed = true;
            else if (c == '{' && braceOrBracket('}'))
                word.computed = true;
            word.text += c;
            ++i;
        }
        if (i == start)
            digits = false;
    }

    // Whether an unquoted '[' or '{' at i starts a pattern or brace
    // expansion: its `closing` follows in the word (with a comma or ".." for
    // braces).
    bool braceOrBracket(QChar closing) const
    {
        bool listed = false;
        // A lone '[' (the test command) or '{' (a group) stays plain, and so does {}. {a,b} and
        // {1..3} are expansions.
        for (qsizetype j = i + 1; j < n && !endsWord(s[j]); ++j) {
            if (s[j] == ',' || (s[j] == '.' && j + 1 < n && s[j + 1] == '.'))
                listed = true;
            if (s[j] == closing)
                return closing == ']' || listed;
            if (s[j] == '\'' || s[j] == '"' || s[j] == '\\')
                return closing == ']' || listed;
        }
        return false;
    }

    void array()
    {
        // Called at the '(', so the count starts by becoming 1. Quoted parts are read as words so
        // that a ')' in them does not close the array, and substitutions in it are still recorded.
        int open = 0;
        while (i < n && !out.broken) {
            const QChar c = s[i];
            if (c == '(') {
                ++open;
            } else if (c == ')') {
                ++i;
                if (--open == 0)
                    return;
                continue;
            } else if (c == '\'' || c == '"') {
                Word ignored;
                bool digits = false;
                std::optional<Assignment> assignment;
                readWord(ignored, digits, assignment);
                continue;
            } else if (c == '$' || c == '`') {
                Word ignored;
                c == '$' ? dollar(ignored) : backticks(ignored);
                continue;
            }
            ++i;
        }
        out.broken = true;
    }

    // At a '$'.
    void dollar(Word& word)
    {
        const qsizetype start = i;
        const QChar next = i + 1 < n ? s[i + 1] : QChar();
        if (next == '(' && i + 2 < n && s[i + 2] == '(') {
            // Arithmetic: only the substitutions in it are commands.
            i += 3;
            // Both opening parentheses are counted. For $((1+(2))) the loop stops after the last
            // ')', and the mid() below drops the final two characters, leaving "1+(2)".
            int open = 2;
            const qsizetype from = i;
            while (i < n && open > 0) {
                if (s[i] == '(')
                    ++open;
                else if (s[i] == ')')
                    --open;
                ++i;
            }
            if (open > 0) {
                out.broken = true;
                return;
            }
            scanOnly(s.mid(from, i - from - 2));
            word.text += s.mid(start, i - start);
            word.computed = true;
            return;
        }
        if (next == '(') {
            i += 2;
            substitution(word);
            return;
        }
        if (next == '{') {
            i += 2;
            const qsizetype from = i;
            int open = 1;
            while (i < n && open > 0) {
                const QChar c = s[i];
                // Escaped characters and single-quoted parts are passed over so that a brace in
                // them does not change the count.
                if (c == '\\') {
                    i += 2;
                    continue;
                }
                if (c == '\'') {
                    const qsizetype close = s.indexOf('\'', i + 1);
                    i = close < 0 ? n : close + 1;
                    continue;
                }
                if (c == '{')
                    ++open;
                else if (c == '}')
                    --open;
                ++i;
            }
            if (open > 0) {
                out.broken = true;
                return;
            }
            const QString inner = s.mid(from, i - from - 1);
            bool name = !inner.isEmpty() && isNameStart(inner[0]);
            for (const QChar c : inner)
                name = name && isNameChar(c);
            // A known value replaces the reference, an unknown one leaves it as written. Forms
            // such as ${x:-$(date)} are not worked out: their text stays, and scanOnly() records
            // date.
            if (name)
                word.text += vars.value(inner).value_or(s.mid(start, i - start));
            else
                word.text += s.mid(start, i - start);
            if (!name)
                scanOnly(inner);
            word.computed = true;
            return;
        }
        if (isNameStart(next)) {
            ++i;
            const qsizetype from = i;
            while (i < n && isNameChar(s[i]))
                ++i;
            const QString name = s.mid(from, i - from);
            word.text += vars.value(name).value_or(s.mid(start, i - start));
            // Computed even when the value is known: with x=/etc, $x/hosts has the text
            // "/etc/hosts" but is not marked as literal.
            word.computed = true;
            return;
        }
        // These parameters are one character long, so $10 is $1 followed by a 0.
        if (!next.isNull() && QStringLiteral("0123456789@*#?$!-").contains(next)) {
            word.text += s.mid(i, 2);
            i += 2;
            word.computed = true;
            return;
        }
        // A '$' that starts nothing, as at the end of a word, is a plain character and leaves the
        // word uncomputed.
        word.text += '$';
        ++i;
    }

    // After "$(", "<(" or ">(": the commands up to the matching ')'.
    void substitution(Word& word)
    {
        const qsizetype start = i;
        // Works on the same text from the same position, so list() itself finds the matching ')'
        // past quotes and nested substitutions, and i is taken back from it. <(ls) is put in the
        // text as "$(ls)" too.
        Reader inner(s, vars, out, depth + 1);
        inner.i = i;
        inner.list(true);
        i = inner.i;
        word.text += "$(" + s.mid(start, i - start);
        word.computed = true;
    }

    void backticks(Word& word)
    {
        ++i;
        QString inner;
        while (i < n && s[i] != '`') {
            // One layer of backslashes is removed first, so an inner \`date\` becomes `date` and
            // is met as a substitution by the nested Reader. As the text changes, it needs its own
            // string and cannot share the position.
            if (s[i] == '\\' && i + 1 < n && (s[i + 1] == '`' || s[i + 1] == '\\' || s[i + 1] == '$')) {
                inner += s[i + 1];
                i += 2;
                continue;
            }
            inner += s[i];
            ++i;
        }
        if (i >= n) {
            out.broken = true;
            return;
        }
        ++i;
        Reader nested(inner, vars, out, depth + 1);
        nested.list(false);
        word.text += '`' + inner + '`';
        word.computed = true;
    }

    // The substitutions in a text that is no command itself.
    void scanOnly(const QString& text)
    {
        Word ignored;
        Reader inner(text, vars, out, depth + 1);
        // Read as if between double quotes: ';', '|' and single quotes are plain text here, and
        // '$' and backticks still lead to commands.
        inner.quoted(ignored, QChar());
    }

    // After "$'": up to the closing quote, its escapes decoded.
    void ansiC(Word& word)
    {
        while (i < n) {
            const QChar c = s[i];
            if (c == '\'') {
                ++i;
                return;
            }
            if (c != '\\' || i + 1 >= n) {
                word.text += c;
                ++i;
                continue;
            }
            const QChar e = s[i + 1];
            i += 2;
            static const QString simple = QStringLiteral("abefnrtv\\'\"?E");
            // Runs parallel to `simple`: the character at an index there stands for the one at the
            // same index here, so both must be changed together.
            static const QString meant = QStringLiteral("\a\b\x1b\f\n\r\t\v\\'\"?\x1b");
            if (const qsizetype at = simple.indexOf(e); at >= 0) {
                word.text += meant[at];
            } else if (e >= '0' && e <= '7') {
                int value = e.unicode() - '0';
                // Up to two more digits after the first: \101 gives 1*64 + 0*8 + 1 = 65, 'A'.
                // Three digits can reach 511, hence the mask to one byte.
                for (int k = 0; k < 2 && i < n && s[i] >= '0' && s[i] <= '7'; ++k, ++i)
                    value = value * 8 + (s[i].unicode() - '0');
                word.text += QChar(value & 0xff);
            } else if (e == 'x' || e == 'u' || e == 'U') {
                const int most = e == 'x' ? 2 : e == 'u' ? 4 : 8;
                uint value = 0;
                int digits = 0;
                for (; digits < most && i < n && hexValue(s[i]) >= 0; ++digits, ++i)
                    value = value * 16 + uint(hexValue(s[i]));
                // \x with no hex digit after it stays as written.
                if (digits == 0)
                    word.text += QStringLiteral("\\") + e;
                else
                    word.text += QString::fromUcs4(reinterpret_cast<const char32_t*>(&value), 1);
            } else if (e == 'c' && i < n) {
                // Keeps the low five bits: \cA is 0x41 & 0x1f = 1.
                word.text += QChar(s[i].unicode() & 0x1f);
                ++i;
            } else {
                word.text += QStringLiteral("\\") + e;
            }
        }
        out.broken = true;
    }

    // A reference, not a copy: the text must outlive the Reader.
    const QString& s;
    const qsizetype n;
    Variables& vars;
    Script& out;
    const int depth;
    qsizetype i = 0;
    // Belongs to this Reader alone, so a here-document opened inside $( ) must also end inside it.
    QList<HereDocument> pending;
};

} // namespace

// `variables` is used and changed in place, so a later call with the same object knows what this
// line set. Check `broken` before relying on the list being complete.
Script read(const QString& line, Variables& variables)
{
    Script script;
    Reader reader(line, variables, script, 0);
    reader.list(false);
    return script;
}

} // namespace ShellSyntax
