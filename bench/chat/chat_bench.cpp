// The time to build one system prompt as a request does, from scratch: the
// settings, today's and yesterday's care records, the memory file read from
// disk (120 notes, the most the memory keeps) and 20 scheduled jobs.

#include "ai/MemoryFile.h"
#include "base/Lang.h"
#include "chat/Mode.h"
#include "chat/SystemPrompt.h"
#include "daily/Care.h"
#include "daily/Jobs.h"
#include "platform/Defaults.h"
#include "platform/Paths.h"
#include "support/TestHome.h"
#include "support/SettingsTestDoor.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>

// Sets up one fixed state, then runs gather and build on it 2000 times and prints the spread of
// the times. The settings, jobs, notes and modes are written once, before the loop, so the rounds
// differ only in the clock time they pass in. There is no warm-up: the first round counts like the
// others, and its extra cost can show in the maximum.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    TestHome home;
    Defaults& settings = Defaults::standard();
    raw(settings).set(Lang::key, QStringLiteral("tr"));
    raw(settings).set("kullaniciAdi", QStringLiteral("Ayşe"));
    raw(settings).set("izlemeListesi", QJsonArray{"THYAO", "ASELS", "AAPL"});
    QList<Job> jobs;
    // Spreads the values without randomness, so each run has the same jobs. Job 9 gets 9, 63 % 60
    // = 3 and the optional 9 % 7 + 1 = 3; job 10 gets 10, 70 % 60 = 10 and no optional.
    for (int i = 0; i < 20; ++i)
        jobs << Job{QStringLiteral("İş %1").arg(i), QStringLiteral("Masaüstünü topla ve bana kısaca anlat, sıra %1").arg(i),
                    i % 24, (i * 7) % 60, i % 3 == 0 ? std::optional<int>(i % 7 + 1) : std::nullopt, std::nullopt};
    Jobs::store(settings, jobs);
    Paths::makePrivateDir(Paths::dataDir());
    const MemoryFile memory(Paths::dataDir());
    QStringList notes;
    for (int i = 0; i < 120; ++i)
        notes << QStringLiteral("Not %1: faturaları hep Belgeler/Faturalar klasörüne koy, okul klasörüme dokunma").arg(i);
    // Stops here because a prompt built without the notes would give figures for less work than
    // the printed label claims.
    if (!memory.store(notes).ok()) {
        std::fprintf(stderr, "the memory notes could not be stored\n");
        return 1;
    }
    Care care(settings);
    QList<Mode> modes;
    for (const char* name : {"Ekran görüntüsü raporu", "Pazarlama planı", "Reklam videosu senaryosu", "Finans özeti",
                             "Masaüstünü topla", "Akıllı düzenle"})
        modes << Mode{Mode::freshID(), QString::fromUtf8(name), QStringLiteral("yap"), std::nullopt};

    const int runs = 2000;
    QList<double> ms;
    qsizetype bytes = 0;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        const QString prompt = SystemPrompt::build(
            SystemPrompt::gather(settings, care, memory, modes, QDateTime::currentDateTime(), true));
        // The clock is read before the UTF-8 conversion below, which is therefore not in the
        // figure.
        ms << t.nsecsElapsed() / 1e6;
        bytes = prompt.toUtf8().size();
    }
    std::sort(ms.begin(), ms.end());
    // The indexes rely on the sort: with 2000 runs the median is ms[1000], the upper of the two
    // middle values, and p95 is ms[1900]. The byte count is the last round's.
    std::printf("system prompt, 120 notes, 20 jobs: %lld bytes; median %.3f ms, p95 %.3f ms, max %.3f ms (%d runs)\n",
                qlonglong(bytes), ms[runs / 2], ms[runs * 95 / 100], ms.last(), runs);
    return 0;
}
