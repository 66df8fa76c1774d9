// The time of `masaustunu_listele` as the model calls it: a Desktop of 300
// items (files of many kinds, a few folders, a few private names shown by
// token), listed with their times, newest first, through the privacy shield.

#include "platform/Defaults.h"
#include "privacy/Privacy.h"
#include "support/TestHome.h"
#include "tools/DeskTools.h"
#include "support/SettingsTestDoor.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>

// Fills a temporary Desktop, then times the same listing 300 times on one `DeskTools`, so the
// first call can be told apart from the repeats.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    TestHome home;
    raw(Defaults::standard()).set("dil", "tr");
    const QString desk = home.desktop();
    QDir().mkpath(desk);
    const char* kinds[] = {"pdf", "png", "docx", "txt", "jpg", "xlsx", "zip", "mp4"};
    const QDateTime now = QDateTime::currentDateTime();
    for (int i = 0; i < 300; ++i) {
        QString name = QStringLiteral("Belge %1 taslak.%2").arg(i).arg(kinds[i % 8]);
        // Six items get this name: 7, 57, up to 257. None is also a folder, since their numbers
        // end in 7 and the folders' in 3.
        if (i % 50 == 7)
            name = QStringLiteral("Kredi kartı ekstresi %1.pdf").arg(i);
        const QString path = desk + '/' + name;
        // Eight folders, 3, 43, up to 283, which leaves 292 files.
        if (i % 40 == 3) {
            QDir().mkpath(path + " klasörü");
            continue;
        }
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write("x");
        f.setFileTime(now.addSecs(-37 * i), QFileDevice::FileModificationTime);
    }

    // Declared before `tools`, and so destroyed after it, because the hands carry a pointer to it.
    Privacy privacy(&Defaults::standard());
    DeskTools::Hands hands;
    hands.files = ToolFiles::Sources{.desktop = desk, .belly = {}, .privacy = &privacy};
    DeskTools tools(std::move(hands));

    const int runs = 300;
    QList<double> ms;
    int lines = 0;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        const QString listing = tools.listDesktop();
        ms << t.nsecsElapsed() / 1e6;
        // One more than the line breaks, counting text after the last one; the last run's figure
        // is printed.
        lines = int(listing.count('\n')) + 1;
    }
    // Taken before the sort, which loses the order of the runs.
    const double first = ms.first();
    std::sort(ms.begin(), ms.end());
    // With 300 runs the median is index 150 and p95 index 285.
    std::printf("masaustunu_listele, 300 items: %d lines; first %.3f ms, median %.3f ms, p95 %.3f ms, max %.3f ms "
                "(%d runs)\n",
                lines, first, ms[runs / 2], ms[runs * 95 / 100], ms.last(), runs);
    return 0;
}
