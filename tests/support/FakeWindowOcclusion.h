/*
 * Holds a set of covered windows that setCovered() edits and covered() reads; watch() just logs
 * its argument.
 */
#pragma once

#include "platform/WindowOcclusion.h"

#include <QSet>
#include <QWindow>

// Says a window is covered when the test says so.
class FakeWindowOcclusion : public WindowOcclusion {
public:
    bool available() const override { return true; }
    void watch(QWindow* window) override { watched << window; }
    bool covered(const QWindow* window) const override { return coveredWindows.contains(window); }

    void setCovered(QWindow* window, bool covered)
    {
        if (covered)
            coveredWindows << window;
        else
            coveredWindows.remove(window);
        // Sent after the set is updated, so a directly connected slot that asks covered() gets the
        // new answer.
        emit coveredChanged(window, covered);
    }

    QSet<const QWindow*> coveredWindows;
    QList<QWindow*> watched;
};
