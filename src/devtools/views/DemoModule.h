#pragma once

#include "devtools/DemoScript.h"
#include "frame/LaunchStep.h"
#include "frame/Module.h"
#include "frame/views/Takes.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class Ask;
class Chat;
class DemoRecorder;
class Feeding;
class HubPanel;
class PreviewDumps;
class ScreenshotWatcher;
class Store;
class Wardrobe;

// The demo film in the running program: "recordDemo" tidies the desktop
// away, puts sample items on it, plays the script in English while the
// screen is recorded, and gives the user back their desktop, language and
// look. Nothing but a named action starts it.
class DemoModule : public QObject,
                   public Module,
                   private Takes<Basics, Stage, Prefs, NamedActions, SettingsRows, HubPages, LaunchSteps, Busy, Services> {
    Q_OBJECT
public:
    // Its launch steps, by the names the log of launching shows.
    struct Steps {
        static constexpr LaunchStep demoRecovery{"demoRecovery"};
        static constexpr LaunchStep developerPreviews{"developerPreviews"};
    };

    // Also arms the developer's previews at launch (PreviewDumps).
    using Parts = Takes;
    DemoModule(Parts parts, std::shared_ptr<Store> store, QObject* parent = nullptr);
    ~DemoModule() override;

    void declare() override;
    void link() override;
    void launch() override;

    // Builds the film and starts it; nothing while one is built or recording.
    void recordDemo();
    // From the film being built until its last step started, or while recording.
    bool active() const;
    const QStringList& marks() const { return m_marks; }
    int stepsLeft() const { return int(m_steps.size()); }
    bool recording() const;

    // Where the film's files go, in the belly's base folder.
    QString rawFile() const;
    QString smallFile() const;
    QString marksFile() const;
    // What an interrupted film must undo at the next start.
    QString recordFile() const;

    // Whether the session can be recorded (tests may say no).
    std::function<bool(QString* why)> canRecord;

signals:
    // The clean-up step ran.
    void finished();
    // The shrunk video is written (or its shrinking failed).
    void videoDone(bool ok);

private:
    using Done = std::function<void()>;
    void start();
    void runStep();
    void mark(const QString& text);
    void play(const DemoScript::Step& step, Done done);
    void act(const QString& name, Done done);
    void glide(const DemoScript::Target& target, double seconds, Done done);
    void watch(std::function<bool(int)> until, int tries, std::function<void(int)> done);
    void later(double seconds, Done done);
    void showHub(const QString& tab);
    void backToDesktop();
    void screenshot();
    void demoAsk(const QString& shown, const QString& prompt, Done done);
    void stopRecording();
    void recorderEnded(int exitCode, const QString& output);
    void cleanUp();
    void recoverInterrupted();
    // Brings the user's items back; the stash folder goes too when the film
    // made it and it is left empty.
    void putStashBack(bool madeStash);
    void writeRecord() const;
    QString desktop() const;
    QString sampleFolder() const;
    QRectF monsterFrame() const;
    QRectF panelFrame() const;

    std::shared_ptr<Store> m_store;
    HubPanel* m_hub = nullptr;
    Wardrobe* m_looks = nullptr;
    Feeding* m_belly = nullptr;
    ScreenshotWatcher* m_screenshots = nullptr;
    Chat* m_chat = nullptr;
    Ask* m_ask = nullptr;
    std::unique_ptr<DemoRecorder> m_recorder;
    std::unique_ptr<PreviewDumps> m_dumps;

    QList<DemoScript::Step> m_steps;
    QStringList m_marks;
    QElapsedTimer m_start;
    bool m_selfRecord = false;
    bool m_built = false; // from building until the clean-up
    int m_base = 0;
    QStringList m_files;
    std::optional<QString> m_oldLang;
    bool m_madeStash = false;
    QRectF m_screen;
    quint64 m_run = 0;
};
