#pragma once

#include <QObject>

#include <functional>

// Whether the desktop asks for still pictures instead of animations.
class MotionPreference {
public:
    virtual ~MotionPreference() = default;
    // False when the desktop has no such switch that can be read.
    virtual bool available() const = 0;
    // Answers on the main thread, possibly later; nothing when `guard` is
    // gone by then. Unavailable: answers false (motion is fine).
    virtual void reduced(QObject* guard, std::function<void(bool)> answer) = 0;
};

// GNOME's "enable-animations" switch through gsettings, asked once per
// process in the background and remembered.
class GnomeMotionPreference : public MotionPreference {
public:
    bool available() const override;
    void reduced(QObject* guard, std::function<void(bool)> answer) override;
};
