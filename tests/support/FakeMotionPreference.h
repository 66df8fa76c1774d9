#pragma once

#include "platform/MotionPreference.h"

// Answers at once with what the test set.
class FakeMotionPreference : public MotionPreference {
public:
    bool isAvailable = true;
    bool stillPictures = false;
    int asked = 0;

    bool available() const override { return isAvailable; }
    void reduced(QObject*, std::function<void(bool)> answer) override
    {
        ++asked;
        answer(isAvailable && stillPictures);
    }
};
