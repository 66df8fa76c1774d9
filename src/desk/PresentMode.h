#pragma once

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QStringList>

#include <functional>

class Timers;

// Hides the clutter of the desktop while the user presents or shares the
// screen: covers over every screen show the desktop's picture below every
// app window. Switched by hand, and, while the automatic watch runs, on
// while a screen-sharing program runs and off when it ends. The covers
// themselves are windows, laid and taken away by `showCovers` and
// `hideCovers`, which the module installs.
class PresentMode : public QObject {
public:
    static constexpr int kWatchMs = 3000;

    explicit PresentMode(Timers& timers, QObject* parent = nullptr);

    // The covers are shown; other parts hold their own unasked actions back.
    bool on() const { return m_on; }
    // They were shown by the automatic watch.
    bool autoOn() const { return m_autoOn; }
    bool watching() const { return !m_watch.isNull(); }

    // An automatic request never turns covers shown by hand into automatic
    // ones, nor hides them.
    void show(bool automatic);
    void hide(bool automatic);
    // The switch of the menu and the voice.
    void toggle();
    // The check every 3 s, the first one 3 s from now.
    void startAuto();
    // Stops it and hides the covers it showed.
    void stopAuto();

    // Called with true after the covers are shown, false after they are hidden.
    std::function<void(bool on)> onChange;
    std::function<void()> showCovers;
    std::function<void()> hideCovers;
    // Whether the screen is being shared; unset: isSharing().
    std::function<bool()> sharing;

    // Executable names that mean the screen is being shared, compared
    // exactly, case included.
    static const QStringList& shareProcesses();
    static bool isSharing(const QStringList& running, const QStringList& sharers = shareProcesses());
    // Sharing programs the user named beside the built-in ones.
    QStringList extraSharers;

    // Where a picture of `image` size goes on a screen of `screen` size:
    // the whole screen filled without distortion, centred, the overflow on
    // one axis cut equally on both sides. An empty image is stretched.
    static QRectF fill(const QSizeF& screen, const QSizeF& image);

private:
    void tick();

    Timers& m_timers;
    bool m_on = false;
    bool m_autoOn = false;
    QPointer<QObject> m_watch; // the running watch's lifetime
};
