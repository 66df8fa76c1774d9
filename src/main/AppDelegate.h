#pragma once

#include <QObject>

// The composition root: builds every long-lived object and wires them.
// Subsystems join here as they arrive; nothing is started at construction.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    explicit AppDelegate(QObject* parent = nullptr);

    // Everything that starts work runs from here, once the event loop is up.
    void applicationDidFinishLaunching();
};
