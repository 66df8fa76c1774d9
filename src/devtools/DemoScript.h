#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

// The demo film's script: a self-playing English show of the program, as a
// list of steps the film's runner plays one after the other. Pure data: what
// each step does is named, the runner carries it out.
namespace DemoScript {

enum class Kind {
    caption, // the text in the bubble for `seconds`; done 0.35 s after it went
    pause,   // nothing for `seconds`
    glide,   // the pointer to `target` over `seconds`
    action,  // `name` runs, done at once
    wait,    // `name` runs and reports back when its work is done
};

// Where a glide goes: a point of a frame plus an offset, in screen
// coordinates with y downwards.
struct Target {
    enum class Frame { monster, panel, screen };
    Frame frame = Frame::monster;
    double fx = 0.5; // 0 left edge, 0.5 middle, 1 right edge
    double fy = 0.5; // 0 top edge, 0.5 middle, 1 bottom edge
    double dx = 0;
    double dy = 0;
    QPointF on(const QRectF& frame) const;
};

struct Step {
    Kind kind = Kind::pause;
    QString mark; // recorded when the step starts; empty: none
    double seconds = 0;
    QString text;  // a caption's text
    QString name;  // an action's or a wait's work
    Target target; // a glide's
};

inline constexpr const char* kCaptionPrefix = "SÖZ ";
inline constexpr double kCaptionTail = 0.35;

// The colour skins and costumes the film tries on, in order.
QList<QString> skins();
QList<QString> costumes();

// The whole film; the scene with the AI only when `ai` was ready.
QList<Step> build(bool ai);
// The marks of `steps` in order, empty ones left out.
QStringList marks(const QList<Step>& steps);

// The question typed into the chat and the prompt sent in its place.
QString shownQuestion();
QString prompt();

// Whole coordinates for each of `count` sample icons on a screen of `size`:
// x in 90 … max(100, W − 330), y in 90 … max(100, H − 300).
struct Spot {
    int x = 0;
    int y = 0;
};
Spot spot(double width, double height, double randomX, double randomY);

} // namespace DemoScript
