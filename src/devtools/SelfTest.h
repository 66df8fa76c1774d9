#pragma once

#include "platform/Setting.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QJsonValue>
#include <QMap>
#include <QString>
#include <QStringList>

#include <cstring>
#include <functional>
#include <vector>

// The program's own end-to-end check, started with "--guvenlik-testi". It
// drives the real components on throw-away folders in Documents, records one
// line per check, writes "guvenlik-testi.txt" and ends the process with 0
// when every check passed and 1 otherwise.
class Defaults;

class SelfTest {
public:
    static constexpr const char* kSwitch = "--guvenlik-testi";
    static constexpr const char* kReportName = "guvenlik-testi.txt";

    // A group of checks, run in order against one test.
    using Group = std::function<void(SelfTest&)>;

    // Keeps what the settings store under a key (or that they store nothing)
    // and puts it back when it goes, whatever the checks set meanwhile.
    class KeptSetting {
    public:
        template <typename T>
        KeptSetting(Defaults& settings, const Setting<T>& setting)
            : KeptSetting(settings, setting.key, QString())
        {
        }
        template <typename T>
        KeptSetting(Defaults& settings, const SettingFamily<T>& family, const QString& member)
            : KeptSetting(settings, family.prefix, member)
        {
        }
        ~KeptSetting();
        KeptSetting(const KeptSetting&) = delete;
        KeptSetting& operator=(const KeptSetting&) = delete;

    private:
        KeptSetting(Defaults& settings, const char* prefix, const QString& member);

        Defaults& m_settings;
        // Whatever the key held, of any type, goes back as it was.
        SettingFamily<QJsonValue> m_raw;
        QString m_member;
        QJsonValue m_saved;
    };

    // True when one argument after the program name is exactly the switch.
    static bool requested(int argc, const char* const* argv)
    {
        for (int i = 1; i < argc; ++i)
            if (std::strcmp(argv[i], kSwitch) == 0)
                return true;
        return false;
    }

    // The process entry of the self test: no windows, no lock, no registered
    // settings. The test runs on a worker thread while the main thread
    // serves queued work; returns the test's status.
    static int main(int argc, char** argv);

    // Runs the whole test with every group; blocks until done.
    static int run();

    // The groups of a full run, in their fixed order.
    static std::vector<Group> groups();

    SelfTest(Defaults& settings, const QString& documentsDir, const QDateTime& now);

    // Runs the given groups, writes and prints the report; returns the status.
    int run(const std::vector<Group>& groups);

    void check(bool passed, const QString& name);

    // The program's settings, read once here and handed to the groups; a
    // throw-away file while the groups run.
    Defaults& settings() const { return *m_settings; }

    // Folders of the run.
    QString testRoot() const { return m_root; }
    QString testDesktop() const { return m_root + "/Masaüstü"; }
    QString testDocuments() const { return m_root + "/Belgeler/Okul"; }
    QString testDownloads() const { return m_root + "/İndirilenler"; }
    QString testApp() const { return m_root + "/Uygulama"; }
    QString testCloudBelly() const { return m_root + "/Zumbakın Karnı"; }
    QString privacyDir() const { return m_root + "/Gizlilik"; }
    QString diskTestRoot() const { return m_diskRoot; }
    void setDiskTestRoot(const QString& path) { m_diskRoot = path; }
    QString stamp() const { return m_stamp; }

    // Local operations shared by the groups.
    void make(const QString& path, qint64 size);
    QStringList contentsMatch() const;
    void put(const QString& relativePath, const QByteArray& bytes);
    QMap<QString, QString> fingerprint() const;
    QString picture(const QString& text, const QString& fileName) const;
    static QDateTime at(int day, int hour, int minute);

    const QStringList& lines() const { return m_lines; }
    int failures() const { return m_failures; }
    QString reportText() const;
    QString reportFile() const;
    // The verdict line in Turkish, and again in the interface language when
    // that is another.
    QStringList verdicts() const;

private:
    Defaults* m_settings;
    QString m_documents;
    QDateTime m_now;
    QString m_stamp;
    QString m_root;
    QString m_diskRoot;
    QStringList m_lines;
    int m_failures = 0;
    QHash<QString, QByteArray> m_expected;
};

class ScreenshotBurst;

// Check groups, one file per area; SelfTest::groups() lists them in run order.
namespace SelfTestChecks {
void care(SelfTest& test);             // "Hal hatır: "
void screenshotBursts(SelfTest& test, ScreenshotBurst burst); // "Seri: ", on the detector given
void downloadsSweep(SelfTest& test);   // "İndirilenler: "
void folderRules(SelfTest& test);      // "Klasör kuralı: "
void autoRules(SelfTest& test);        // "Kural: "
void scheduledTidy(SelfTest& test);    // "Zamanlı temizlik: "
void streakFreeze(SelfTest& test);     // "Seri dondurma: "
void clipboardHistory(SelfTest& test); // "Pano geçmişi: "
void videoWatch(SelfTest& test);       // "Video: "
void belly(SelfTest& test);      // "Yeme: " … "Kurtarma betiği"
void diskScan(SelfTest& test);   // "Yer Aç"
void privacy(SelfTest& test);    // "Gizlilik: ", "Kapı görevlisi: ", "Son kontrol: ", the feedback log
void shellRules(SelfTest& test); // "Engel: "
void sandbox(SelfTest& test);    // "Kum havuzu: "
void converter(SelfTest& test);  // "Dönüştürücü: ", "Yazı okuma: "
void temporaryPlace(SelfTest& test); // "Geçici klasör: "
void crashReport(SelfTest& test); // "Çökme raporu: "
void languages(SelfTest& test);  // "Diller: "

// The care checks' own settings, apart from the user's; emptied before and
// after its group.
QString careSuiteFile();
// A crash report as the fatal-signal handler writes it, with a note naming
// a file below `home`.
QString crashFixture(const QString& home);
}
