#pragma once

#include "platform/ScreenInhibitors.h"

// Answers at once with the inhibitors the test set.
class FakeScreenInhibitors : public ScreenInhibitors {
public:
    bool isAvailable = true;
    QList<Inhibitor> current;
    int asked = 0;

    bool available() const override { return isAvailable; }
    void inhibitors(QObject*, std::function<void(QList<Inhibitor>)> answer) override
    {
        ++asked;
        answer(isAvailable ? current : QList<Inhibitor>());
    }
};
