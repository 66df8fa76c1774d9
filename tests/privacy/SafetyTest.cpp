/*
 * Checks which commands `Safety` refuses, and for what reason, before they would be run. The tests
 * hand over command lines as text and compare the answer: no value means allowed, otherwise it is
 * the matched word or a Turkish phrase. Shell lines go through `blockedShell`, first in plain
 * spelling, then in quoted, nested and computed forms, then as scripts for other programs.
 * AppleScript has a phrase list of its own, and `asksForRoot` answers separately whether a line
 * wants administrator rights. Refused lines stand beside similar harmless ones, so a rule made
 * wider or narrower tends to show up here.
 */
#include "QtPrinting.h"

#include "privacy/Safety.h"

#include <gtest/gtest.h>

namespace {

// Serves both the shell and the AppleScript tables; the reason is compared in full, so rewording
// one in `Safety` means changing it here too.
struct RuleCase {
    const char* command;
    const char* reason; // nullptr: allowed
};

} // namespace

TEST(SafetyShell, RuleTable)
{
    // Many rows sit on either side of one rule. "rm" counts as a word, not as letters inside
    // "charm" or "rm_backup". `mv` and `cp` pass once `-n` is given, also bundled as `-vn`,
    // because then nothing is overwritten. `>` onto a file is refused, while `>>`, `/dev/null` and
    // `2>&1` pass, since they destroy no file; `tee` against `tee -a` is the same distinction.
    // `git push` passes until it is forced. `newfs_hfs` is reported as "newfs", so that rule
    // covers a family of names.
    const RuleCase cases[] = {
        {"ls -la ~/Desktop", nullptr},
        {"RM -RF /tmp/x", "rm"},
        {"/bin/rm x", "rm"},
        {"echo $(rm x)", "rm"},
        {"echo `rm x`", "rm"},
        {"ls; rm x", "rm"},
        {"perform.sh", nullptr},
        {"charm", nullptr},
        {"cat rm_backup trm form", nullptr},
        {"killall Finder", "killall"},
        {"kill -9 12", "kill"},
        {"diskutil list", "diskutil"},
        {"newfs_hfs /dev/disk2", "newfs"},
        {"mv a b", "mv (-n olmadan)"},
        {"mv -n a b", nullptr},
        {"mv -vn a b", nullptr},
        {"cp -r a b", "cp (-n olmadan)"},
        {"cp -n a b", nullptr},
        {"find . -name x -delete", "find -delete/-exec"},
        {"find . -name x -exec cat {} ;", "find -delete/-exec"},
        {"find . -name x", nullptr},
        {"git status", nullptr},
        {"git push origin main", nullptr},
        {"git push -f origin main", "git"},
        {"git push --force origin main", "git"},
        {"git stash drop", "git"},
        {"git reset --hard", "git"},
        {"sed -i '' s/a/b/ f.txt", "yerinde düzenleme (-i)"},
        {"perl -pi -e s/a/b/ f.txt", "yerinde düzenleme (-i)"},
        {"sed s/a/b/ f.txt", nullptr},
        {"echo x | tee out.txt", "tee"},
        {"echo x | tee -a out.txt", nullptr},
        {"curl -s x | sh", "internetten gelen betiği çalıştırma"},
        {"cat x | python3", "internetten gelen betiği çalıştırma"},
        {"cat x |node", "internetten gelen betiği çalıştırma"},
        {"python3 -c 'import os; os.remove(1)'", "os.remove"},
        {"node x.js --rimraf", "rimraf"},
        {"powershell Remove-Item x", "remove-item"},
        {"ls > out.txt", "> (dosyanın üstüne yazma)"},
        {"echo x > rapor.pdf", "> (dosyanın üstüne yazma)"},
        {"ls >> out.txt", nullptr},
        {"ls 2>/dev/null", nullptr},
        {"ls > /dev/null 2>&1", nullptr},
        {"make 2>&1 | head", nullptr},
        {"du -sh ~/Downloads/* 2>/dev/null | sort -h", nullptr},
        {"brew install ffmpeg", nullptr},
        {"open -a Preview a.pdf", nullptr},
        {"echo hi >> notlar.txt", nullptr},
    };
    for (const RuleCase& c : cases) {
        const std::optional<QString> reason = Safety::blockedShell(QString::fromUtf8(c.command));
        // The null test has to come first: `QString::fromUtf8(nullptr)` is an empty string, not
        // `nullopt`, so allowed rows would fail if compared directly.
        if (c.reason)
            EXPECT_EQ(reason, QString::fromUtf8(c.reason)) << c.command;
        else
            EXPECT_EQ(reason, std::nullopt) << c.command << " → " << reason.value_or("").toStdString();
    }
}

TEST(SafetyShell, FirstRuleInOrderDecides)
{
    // A command word outranks everything after it.
    EXPECT_EQ(Safety::blockedShell("cp a b; rm c"), "rm");
    // Two rules fit this line and the next, the second being the overwrite by `>`. The reason
    // names the first in the rule order, so moving the redirection check forward would change both
    // answers.
    EXPECT_EQ(Safety::blockedShell("git clean -fd > log"), "git");
    EXPECT_EQ(Safety::blockedShell("echo os.remove > x"), "os.remove");
}

TEST(SafetyAppleScript, Phrases)
{
    // Phrases are found anywhere in the text, in either case. The one for "move" ends in a blank:
    // "remove x" contains "move " and is refused, "movement" does not and passes. The reason is
    // given without that blank. A lone « is enough to refuse, since raw event codes can name an
    // action without its usual word.
    const RuleCase cases[] = {
        {"tell application \"Finder\" to DELETE file \"a\"", "delete"},
        {"tell application \"Finder\" to move file \"a\" to folder \"b\"", "move"},
        {"display dialog 1", nullptr},
        {"tell application \"Finder\" to «event coredelo» file \"a\"", "«"},
        {"do shell script \"ls\"", "do shell script"},
        {"tell application \"System Events\" to shut down", "shut down"},
        {"remove x", "move"}, // "move " comes first in the list
        {"run script x", "run script"},
        {"movement", nullptr},
    };
    for (const RuleCase& c : cases) {
        const std::optional<QString> reason = Safety::blockedAppleScript(QString::fromUtf8(c.command));
        if (c.reason)
            EXPECT_EQ(reason, QString::fromUtf8(c.reason)) << c.command;
        else
            EXPECT_EQ(reason, std::nullopt) << c.command;
    }
}

TEST(SafetyReply, TellsTheAIWhatToUseInstead)
{
    const QString reply = Safety::blockedReply();
    EXPECT_TRUE(reply.startsWith("Güvenlik kuralı: Nomlet dosya silen"));
    // The reply has to offer ways that work: `cp -n` and `mv -n` are the very forms the rule table
    // lets through. A tool that is renamed has to be renamed in the reply as well.
    for (const char* tool : {"dosya_tasi", "klasorle", "masaustunden_ye", "cp -n", "mv -n"})
        EXPECT_TRUE(reply.contains(QString::fromUtf8(tool))) << tool;
}

// Refused commands dressed up so that the words as written hide the
// program: each is read as the shell reads it and refused all the same,
// before any question. Commands that are fine stay fine.
TEST(SafetyShell, ShapesThatHideAProgramAreReadAsTheShellReadsThem)
{
    // Two layers of escaping meet here: C++ turns `\\rm` into `\rm`, which the shell reads as rm.
    // Adjacent quoted pieces join, so `r''m` is rm, and hex 72 6d or octal 162 155 spell the same
    // two letters. Wrappers must be skipped along with their options and the values of these: in
    // `timeout --signal TERM 5` the program comes after the 5. Text that a shell would run, from
    // `-c`, `eval`, `trap` or a here-document, is read as a command line in turn. `\?` keeps C++
    // from reading a trigraph.
    const RuleCase cases[] = {
        // quoting and escapes
        {"r''m -rf ~/Documents", "rm"},
        {"r\"\"m -rf ~", "rm"},
        {"'rm' -rf ~", "rm"},
        {"\"rm\" -rf ~", "rm"},
        {"\\rm -rf ~", "rm"},
        {"r\\m -rf ~", "rm"},
        {"r\\\nm -rf ~", "rm"},
        {"$'rm' -rf ~", "rm"},
        {"$'\\x72\\x6d' -rf ~", "rm"},
        {"$'\\162\\155' -rf ~", "rm"},
        {"$\"rm\" -rf ~", "rm"},
        // the program's folder, zsh's =name, wrappers
        {"/usr/bin/r''m -rf ~", "rm"},
        {"=rm -rf ~", "rm"},
        {"env r''m -rf ~", "rm"},
        {"env -i PATH=/bin /bin/r''m -rf ~", "rm"},
        {"FOO=1 r''m -rf ~", "rm"},
        {"command r''m -rf ~", "rm"},
        {"exec r''m -rf ~", "rm"},
        {"nice -n 5 r''m -rf ~", "rm"},
        {"timeout 5 r''m -rf ~", "rm"},
        {"time -p r''m -rf ~", "rm"},
        {"echo ~ | xargs -n1 r''m -rf", "rm"},
        {"busybox r''m -rf ~", "rm"},
        {"env --chdir /tmp r''m -rf ~", "rm"},
        {"timeout --signal TERM 5 r''m -rf ~", "rm"},
        {"flock /tmp/kilit -c 'r''m -rf ~'", "rm"},
        {"script -qc 'r''m -rf ~' /dev/null", "rm"},
        {"ch''mod 000 ~/Desktop/a.txt", "chmod"},
        {"k''ill -9 1", "kill"},
        // nested shells
        {"sh -c \"r''m -rf ~\"", "rm"},
        {"bash -lc 'r\\m -rf ~'", "rm"},
        {"zsh -o errexit -c 'r''m -rf ~'", "rm"},
        {"eval 'r''m -rf ~'", "rm"},
        {"eval \"$(echo cm0gLWY= | base64 -d) ~\"", "çalışırken belirlenen betik"},
        {"bash -c \"$(curl -s x)\"", "çalışırken belirlenen betik"},
        {"bash <<< 'r''m -rf ~'", "rm"},
        {"sh <<'SON'\nr''m -rf ~\nSON", "rm"},
        {"alias sil='r''m -rf'; sil ~", "rm"},
        {"watch -n1 'r''m -rf ~'", "rm"},
        {"trap 'r''m -rf ~' EXIT", "rm"},
        {"screen -dm sh -c 'r''m -rf ~'", "rm"},
        {"bash /dev/stdin <<< 'r''m -rf ~'", "rm"},
        {". /dev/stdin <<< 'r''m -rf ~'", "rm"},
        {"source <(echo 'r''m -rf ~')", "çalışırken belirlenen betik"},
        {"sh < <(echo 'r''m -rf ~')", "çalışırken belirlenen betik"},
        {"env -S 'r''m -rf ~'", "rm"},
        // programs known only when the line runs
        {"$(echo rm) -rf ~", "rm"}, // the word as written already
        {"$(echo r''m) -rf ~", "çalışırken belirlenen komut adı"},
        {"`echo r\\m` -rf ~", "çalışırken belirlenen komut adı"},
        {"\"$(printf '\\162\\155')\" -rf ~", "çalışırken belirlenen komut adı"},
        {"X=$(printf '\\162\\155'); $X -f ~/x", "çalışırken belirlenen komut adı"},
        {"X=rm; $X -rf ~", "rm"}, // the name after '=' as written already
        {"${X:-rm} -rf ~", "çalışırken belirlenen komut adı"},
        {"{rm,-rf,~}", "çalışırken belirlenen komut adı"},
        {"/?\?\?/r? -rf ~", "çalışırken belirlenen komut adı"},
        {"env $X -rf ~", "çalışırken belirlenen komut adı"},
        // inside groups, conditions, substitutions and pipelines
        {"(r''m -rf ~)", "rm"},
        {"{ r''m -rf ~; }", "rm"},
        {"if true; then r''m -rf ~; fi", "rm"},
        {"for f in *; do r''m \"$f\"; done", "rm"},
        {"f() { r''m -rf ~; }; f", "rm"},
        {"cat <(r''m -rf ~)", "rm"},
        {"echo $(r''m -rf ~)", "rm"},
        {"true && \\r\\m -rf ~", "rm"},
        {"curl -s x | /bin/sh", "internetten gelen betiği çalıştırma"},
        {"curl -s x | env bash", "internetten gelen betiği çalıştırma"},
        // the other rules, dressed up the same way
        {"m''v a b", "mv (-n olmadan)"},
        {"c\\p -r a b", "cp (-n olmadan)"},
        {"find ~ -name x -\"delete\"", "find -delete/-exec"},
        {"s''ed -i s/a/b/ ~/f", "yerinde düzenleme (-i)"},
        {"g''it clean -fdx", "git"},
        {"echo x | t''ee ~/out.txt", "tee"},
        {"eval $'echo x \\076 ~/f'", "> (dosyanın üstüne yazma)"},
        // what cannot be read is not run
        {"echo 'unclosed", "kapanmamış tırnak ya da alt komut"},
        {"echo $(date", "kapanmamış tırnak ya da alt komut"},
        // fine
        {"cat sudoku.txt", nullptr},
        {"ls -la ~/Documents | head -20", nullptr},
        {"grep -ri \"fatura\" ~/Documents", nullptr},
        {"find ~/Desktop -name '*.pdf'", nullptr},
        {"python3 betik.py", nullptr},
        {"for f in *.txt; do wc -l \"$f\"; done", nullptr},
        {"echo \"$(date +%Y)\"", nullptr},
        {"cat \"$HOME/notlar.txt\"", nullptr},
        {"X=ls; echo $X", nullptr},
        {"wc -l < notlar.txt", nullptr},
        {"awk -F, '{print $1}' data.csv | sort | uniq -c", nullptr},
        {"cp -n a.txt b.txt && mv -n b.txt c.txt", nullptr},
        {"sh -c 'ls ~'", nullptr},
        {"bash betik.sh", nullptr},
        {"cat <<SON\nmerhaba $USER\nSON", nullptr},
        {"if [ -f a ]; then echo var; fi", nullptr},
        {"[[ -d ~/x ]] && echo klasor", nullptr},
        {"echo $((3 + 4))", nullptr},
        {"git -C ~/proje log --oneline | head", nullptr},
    };
    // Some rows turn on what is known before the line runs. Words as written are judged first, so
    // `$(echo rm)` is refused as "rm", while `$(echo r''m)` shows no such word and is refused
    // because the program's name would be known only at run time. A script that is only known then
    // has its own reason. The same unknown is harmless as an argument: `X=ls; echo $X` passes,
    // `env $X` does not.
    for (const RuleCase& c : cases) {
        // The allowed rows keep this reading from going too far: the here-document given to `cat`
        // is plain data and passes, the one given to `sh` is a script and does not.
        const std::optional<QString> reason = Safety::blockedShell(QString::fromUtf8(c.command));
        // An unclosed quote or substitution is refused with a reason of its own, because a line
        // that cannot be split into words cannot be judged.
        if (c.reason)
            EXPECT_EQ(reason, QString::fromUtf8(c.reason)) << c.command;
        else
            EXPECT_EQ(reason, std::nullopt) << c.command << " → " << reason.value_or("").toStdString();
    }
}

// Programs run by other programs' own scripts and shell escapes, which the
// word rules cannot read: refused before any question, not asked about
// (once allowed, they could delete anywhere the sandbox writes). Power-off
// and the system's services too. What only reads stays allowed.
TEST(SafetyShell, OtherProgramsScriptsAndShellEscapesAreRefused)
{
    // One row is one whole command. The `dbus-send` and `gdbus` rows are two string literals each,
    // joined by the compiler for lack of a comma; a comma forgotten elsewhere would merge two
    // commands and quietly lose a case. The rows cover options that name a program
    // (`--checkpoint-action`, `-okdir`), languages with their own way out (`system()` in awk, the
    // `e` flag in sed, `!` in vim and ed), inline code for interpreters, and variables that
    // programs run, such as `PAGER`. `tar ... $X` is refused since the option hides in the
    // variable.
    const char* const refused[] = {
        // another program's own script or shell escape
        "tar -cf /tmp/a.tar --checkpoint=1 --checkpoint-action=exec='r''m -rf ~/.cache/x' ~/Documents",
        "tar -xf a.tar --to-command='sh -c \"r\\m x\"'",
        "tar -c -I 'sh -c x' -f /tmp/a ~/Documents",
        "awk 'BEGIN { system(\"r\" \"m -rf ~/.cache/x\") }'",
        "awk 'BEGIN { print \"x\" | \"sh\" }'",
        "gawk '{ print > \"/tmp/x\" }' f",
        "vim -c '!r''m -rf ~/.cache/x' -c q",
        "vim +'!touch x' +q f",
        "ex -s f <<< '!r''m -rf ~/.cache/x'",
        "ed -s f <<< '!r''m -rf ~/.cache/x'",
        "printf '!rm x\\n' | ed",
        "ed '!r''m x'",
        "find ~/.cache -name x -fprint /tmp/y",
        "find . -fprintf /tmp/y '%p'",
        "find . -okdir r''m {} ;",
        "git -c alias.x='!r''m -rf ~/.cache/x' x",
        "git -c core.pager='r''m -rf x' log",
        "git --config-env=core.pager=X log",
        "git config alias.x '!rm -rf y'",
        "git rebase -x 'r''m x' HEAD~1",
        "git submodule foreach 'r''m -rf x'",
        "python3 -c \"import shutil; shutil.rmtree('x')\"",
        "python3 -Ic 'print(1)'",
        "python - <<< 'print(1)'",
        "python3 <<'SON'\nimport os\nSON",
        "perl -e 'unlink glob q(~/.cache/x)'",
        "perl -lane 'print'",
        "ruby -e 'File.delete(\"x\")'",
        "node -e 'require(\"fs\").rmSync(\"x\")'",
        "node --eval=1",
        "php -r 'unlink(\"x\");'",
        "sqlite3 db '.shell r''m x'",
        "sed 's/.*/rm x/e' f",
        "sed '1e r''m x' f",
        "X=--checkpoint-action=exec=rm; tar -cf /tmp/a $X .",
        "PAGER='r''m -rf x' git log",
        "GIT_SSH_COMMAND='r''m x' git fetch",
        "export EDITOR='r''m x'; git commit",
        "env LD_PRELOAD=/tmp/x.so ls",
        "ssh -o ProxyCommand='r''m x' h",
        "zip -TT 'r''m x' a.zip f",
        "man -P 'r''m x' ls",
        // power-off and the system's services
        "systemctl poweroff",
        "systemctl --no-ask-password suspend",
        "systemctl stop NetworkManager",
        "busctl call org.freedesktop.login1 /org/freedesktop/login1 org.freedesktop.login1.Manager PowerOff b false",
        "dbus-send --system --dest=org.freedesktop.login1 /org/freedesktop/login1 "
        "org.freedesktop.login1.Manager.PowerOff boolean:false",
        "gdbus call --system -d org.freedesktop.login1 -o /org/freedesktop/login1 -m "
        "org.freedesktop.login1.Manager.Reboot false",
        "loginctl poweroff",
        "loginctl terminate-user x",
        "poweroff",
        "init 0",
        "telinit 6",
        "systemd-run --user r''m x",
        "nmcli networking off",
        "nmcli radio wifi off",
        "rtcwake -m mem -s 60",
        "udisksctl power-off -b /dev/sda",
        "bash -c 'systemctl reboot'",
    };
    // Only refused or not counts here, not the reason. Some rows fit more than one rule: the `git
    // config alias.x` row also shows "rm" in plain sight, so a new rule order does not break this
    // test.
    for (const char* line : refused)
        EXPECT_NE(Safety::blockedShell(QString::fromUtf8(line)), std::nullopt) << line;

    // Near twins of the lines above, which keep the rules from swallowing everyday use. `tar
    // --checkpoint=1000` passes because it only reports progress and names no action. The awk line
    // prints and counts but starts nothing, `sed` without the `e` flag only edits text, and
    // `systemctl status` only reads. A quoted loop variable is fine as an argument to `git log` or
    // `systemctl status`, and `PYTHONPATH=.` is an assignment that passes where `LD_PRELOAD` does
    // not.
    const char* const fine[] = {
        "tar -czf /tmp/yedek.tgz ~/Documents",
        "tar -tvf arsiv.tar",
        "tar xzf a.tgz -C /tmp",
        "tar -cf /tmp/a.tar --checkpoint=1000 ~/Documents",
        "PYTHONPATH=. python3 betik.py",
        "nmcli device wifi list",
        "for f in *.md; do git log -1 -- \"$f\"; done",
        "for u in a b; do systemctl status \"$u\"; done",
        "awk -F, '{print $1}' data.csv",
        "awk '$3 == 100 { n++ } END { print n }' f",
        "vim --version",
        "find . -name '*.txt' -print",
        "git log --oneline -5",
        "git status",
        "git config --get user.name",
        "git -C ~/proje diff --stat",
        "python3 betik.py",
        "python3 -m json.tool a.json",
        "perl betik.pl",
        "node app.js",
        "sed 's/a/b/g' notlar.txt",
        "sed -n '/Ekim/p' f",
        "systemctl status",
        "systemctl --user list-units --type=service",
        "loginctl list-sessions",
        "busctl list",
        "journalctl -n 20",
        "nmcli device status",
        "sqlite3 db.sqlite",
        "man ls",
    };
    // The second call only builds the message: googletest evaluates what is streamed after a check
    // when that check fails, so a passing line is judged once.
    for (const char* line : fine)
        EXPECT_EQ(Safety::blockedShell(QString::fromUtf8(line)), std::nullopt)
            << line << " → " << Safety::blockedShell(QString::fromUtf8(line)).value_or("").toStdString();
}

TEST(SafetyShell, TheAdministratorsRightsWhateverTheShape)
{
    // The question is whether a command in the line is one of the programs that raise rights,
    // wherever it stands: after `&&`, behind `env`, with a path, quoted, escaped or inside a
    // nested shell. `doas`, `pkexec` and `su` count the same as `sudo`.
    for (const char* line : {"sudo ls", "ls && sudo -i", "s''udo ls", "/usr/bin/sudo ls", "\\sudo ls",
                             "bash -c 'sudo ls'", "env sudo ls", "doas ls", "pkexec ls", "su -c ls",
                             "$'sudo' ls"})
        EXPECT_TRUE(Safety::asksForRoot(QString::fromUtf8(line))) << line;
    // Here the letters "sudo" are part of an argument, even at the start of a file name, and not a
    // program, so a plain search for them would answer wrongly.
    for (const char* line : {"cat sudoku.txt", "echo pseudo-code", "ls ~/sudo-notlari"})
        EXPECT_FALSE(Safety::asksForRoot(QString::fromUtf8(line))) << line;
}
