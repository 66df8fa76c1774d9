#pragma once

#include "frame/LaunchStep.h"
#include "frame/Module.h"
#include "frame/views/Takes.h"

#include <QObject>

#include <memory>

class ClipboardHistory;
class QAction;

// The clipboard history in the running program: the texts copied lately, kept
// in memory only, in the Tools menu, where a chosen one goes back on the
// clipboard; its switch "panoGecmisi".
class ClipboardModule : public QObject,
                        public Module,
                        private Takes<Basics, Stage, Prefs, NamedActions, MenuRows, LaunchSteps> {
    Q_OBJECT
public:
    // Its launch steps, by the names the log of launching shows.
    struct Steps {
        static constexpr LaunchStep clipboard{"clipboard"};
    };

    using Parts = Takes;
    explicit ClipboardModule(Parts parts, QObject* parent = nullptr);
    ~ClipboardModule() override;

    void declare() override;
    void launch() override;

    ClipboardHistory& history() const { return *m_history; }
    // Puts the menu item's entry back on the clipboard.
    void copyFromHistory(QAction* item);

private:
    std::unique_ptr<ClipboardHistory> m_history;
};
