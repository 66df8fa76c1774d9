// Self-test groups of daily life: the care check-ins and the streak freeze.

#include "SelfTest.h"

#include "base/Lang.h"
#include "daily/Care.h"
#include "daily/StreakFreeze.h"
#include "platform/Defaults.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Empties the care suite: its settings file, and what an interrupted write
// (the atomic write's temporary file) or a broken file set aside left of it.
// False when something of it stays.
bool emptySuite(const QString& file)
{
    const QFileInfo info(file);
    if (!Paths::makePrivateDir(info.absolutePath()))
        return false;
    const QDir dir = info.absoluteDir();
    const QStringList leftovers =
        dir.entryList({"." + info.fileName() + "*", info.fileName() + ".bozuk*"}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : leftovers)
        QFile::remove(dir.filePath(name));
    return !QFileInfo::exists(file) || QFile::remove(file);
}

} // namespace

QString SelfTestChecks::careSuiteFile()
{
    return Paths::configDir() + "/nomlet.selftest.care.json";
}

void SelfTestChecks::care(SelfTest& test)
{
    const QString suite = careSuiteFile();
    // What an interrupted run left is removed first; a suite that cannot be
    // emptied skips the group.
    if (!emptySuite(suite))
        return;
    {
        // The questions are asked in Turkish, whatever the interface speaks.
        const SelfTest::KeptSetting language(test.settings(), Lang::setting);
        Lang::setting.write(test.settings(), QStringLiteral("tr"));
        Defaults defaults(suite);
        Care care(defaults);
        const auto asked = [](const std::optional<Care::Question>& q, Care::Topic topic) {
            return q && q->topic == topic;
        };

        test.check(asked(care.next(SelfTest::at(10, 9, 0)), Care::Topic::sleep), "Hal hatır: sabah önce uykuyu sorar");

        care.didAsk(Care::Topic::sleep, SelfTest::at(10, 9, 0));
        care.answer(Care::Topic::sleep, 0, SelfTest::at(10, 9, 0));
        test.check(!care.next(SelfTest::at(10, 9, 30)), "Hal hatır: iki soru arası en az 75 dakika");

        test.check(asked(care.next(SelfTest::at(10, 10, 30)), Care::Topic::water), "Hal hatır: sonra suyu sorar");

        care.didAsk(Care::Topic::water, SelfTest::at(10, 10, 30));
        care.answer(Care::Topic::water, 1, SelfTest::at(10, 10, 30));
        test.check(asked(care.next(SelfTest::at(10, 11, 50)), Care::Topic::water),
                   "Hal hatır: \"birazdan\" denince tekrar sorar");

        care.drank(SelfTest::at(10, 12, 0));
        care.drank(SelfTest::at(10, 15, 0));
        test.check(care.day(SelfTest::at(10, 16, 0)).water == 2, "Hal hatır: içilen bardakları sayar");

        const std::optional<QString> reply = care.heard("su içtim", SelfTest::at(10, 17, 0));
        test.check(reply && care.day(SelfTest::at(10, 17, 0)).water == 3, "Hal hatır: \"su içtim\" deyince hatırlar");

        care.answer(Care::Topic::mood, 2, SelfTest::at(10, 19, 0));
        const std::optional<QString> morning = care.morningLine(SelfTest::at(11, 8, 0));
        test.check(morning && !morning->isEmpty(), "Hal hatır: ertesi sabah dünü hatırlar");

        const std::optional<Care::Question> next = care.next(SelfTest::at(11, 9, 0));
        test.check(next && next->text.contains("zor"), "Hal hatır: zor günü sonraki soruda anar");
    }
    emptySuite(suite);
}

void SelfTestChecks::streakFreeze(SelfTest& test)
{
    const bool kept = StreakFreeze::keeps(1, true) && !StreakFreeze::keeps(2, true) && !StreakFreeze::keeps(1, false);
    test.check(kept, "Seri dondurma: haftada bir kaçırılan tek gün seriyi bozmaz");
}
