#include "QtPrinting.h"

#include "privacy/Safety.h"

#include <gtest/gtest.h>

namespace {

struct RuleCase {
    const char* command;
    const char* reason; // nullptr: allowed
};

} // namespace

TEST(SafetyShell, RuleTable)
{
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
    EXPECT_EQ(Safety::blockedShell("git clean -fd > log"), "git");
    EXPECT_EQ(Safety::blockedShell("echo os.remove > x"), "os.remove");
}

TEST(SafetyAppleScript, Phrases)
{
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
    for (const char* tool : {"dosya_tasi", "klasorle", "masaustunden_ye", "cp -n", "mv -n"})
        EXPECT_TRUE(reply.contains(QString::fromUtf8(tool))) << tool;
}

// Refused commands dressed up so that the words as written hide the
// program: each is read as the shell reads it and refused all the same,
// before any question. Commands that are fine stay fine.
TEST(SafetyShell, ShapesThatHideAProgramAreReadAsTheShellReadsThem)
{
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
        {"X=rm; $X -rf ~", "çalışırken belirlenen komut adı"},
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
        {"python3 -c 'print(1+1)'", nullptr},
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
    for (const RuleCase& c : cases) {
        const std::optional<QString> reason = Safety::blockedShell(QString::fromUtf8(c.command));
        if (c.reason)
            EXPECT_EQ(reason, QString::fromUtf8(c.reason)) << c.command;
        else
            EXPECT_EQ(reason, std::nullopt) << c.command << " → " << reason.value_or("").toStdString();
    }
}

TEST(SafetyShell, TheAdministratorsRightsWhateverTheShape)
{
    for (const char* line : {"sudo ls", "ls && sudo -i", "s''udo ls", "/usr/bin/sudo ls", "\\sudo ls",
                             "bash -c 'sudo ls'", "env sudo ls", "doas ls", "pkexec ls", "su -c ls",
                             "$'sudo' ls"})
        EXPECT_TRUE(Safety::asksForRoot(QString::fromUtf8(line))) << line;
    for (const char* line : {"cat sudoku.txt", "echo pseudo-code", "ls ~/sudo-notlari"})
        EXPECT_FALSE(Safety::asksForRoot(QString::fromUtf8(line))) << line;
}
