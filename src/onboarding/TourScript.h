#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

// The guided tour's script: its steps, their bubbles and timing, and the
// hub points it clicks when the hub's own widgets cannot say where they are.
namespace TourScript {

inline constexpr int kLastStep = 8;
inline constexpr int kEnd = 9;     // the advance after the last bubble
inline constexpr int kEscaped = 99;

// The chat and AI steps need the AI.
bool skipped(int step, bool ai);
// `step`, or the first step after it that is not skipped.
int shown(int step, bool ai);
// "n/N" for a shown step.
QString counter(int step, bool ai);

struct Timing {
    double seconds = 0; // the bubble stays this long
    double advance = 0; // the next step comes this long after
};
Timing timing(int step);
// The seconds a tour takes when nobody clicks.
double length(bool ai);

// The bubble of `step` with its counter; `monsterName` fills the first.
QString bubble(int step, const QString& monsterName, bool ai);

QString sampleName();
QString sampleText();
QString demoQuestion();

struct Swatch {
    const char* skin;
    int column;
};
QList<Swatch> colours();

// Points on the hub window `frame` (global, y downwards) where the tour
// clicks, as the hub is laid out by default.
enum class Target { chatTab, aiTab, lookTab, firstBellyRow, spitButton, chatField, swatch };
QPoint target(Target what, const QRect& frame, bool ai, int column = 0);

// The top-left corner of the menu the tour opens at `at` (the point it
// clicked): where the menu lies whole on `screen` and off `bubble`, the
// tour's own words about that menu; beside the bubble when nothing round
// the point will do.
QPoint menuPlace(QPoint at, QSize menu, const QRect& bubble, const QRect& screen);

} // namespace TourScript
