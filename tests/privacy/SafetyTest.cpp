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
