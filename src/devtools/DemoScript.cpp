/*
 * Writes the demo film as one flat list of steps and supplies the texts, names and positions that
 * go with it. build() appends steps to a local Builder in playing order, and marks() later pulls
 * the recorded labels out of such a list. Glides keep only a frame and an offset; Target::on()
 * turns them into a point once the frame's rectangle is known. The functions share no state, and
 * the random numbers for spot() come from its caller.
 */
#include "DemoScript.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace DemoScript {

// The fractions scale with the frame, the offsets do not. On a 400 × 300 frame at (100, 50), fx 1,
// fy 0.5 and dx -120 give x = 100 + 400 - 120 = 380 and y = 50 + 150 = 200.
QPointF Target::on(const QRectF& r) const
{
    return QPointF(r.left() + fx * r.width() + dx, r.top() + fy * r.height() + dy);
}

// build() makes each name into an action "skin:<name>", so a name changed here changes what the
// runner is asked to do.
QList<QString> skins()
{
    return {"nane", "seker", "okyanus", "mandalina", "mor"};
}

// Used as "costume:<name>" in build(), in this order.
QList<QString> costumes()
{
    return {"cadi", "balkabagi", "vampir", "hayalet"};
}

namespace {

using Frame = Target::Frame;

// Offsets as the script gives them: x to the right, y upwards.
Target centre(Frame frame, double dx = 0, double up = 0)
{
    // The sign turns here, because screen y grows downwards: centre(Frame::monster, -150, 90)
    // stores dy = -90, a point 150 left of the middle and 90 above it.
    return Target{frame, 0.5, 0.5, dx, -up};
}
// Takes `up` like centre(), so a point below the panel's top edge needs a negative value: panel(0,
// 0, 90, -180) stores dy = 180.
Target panel(double fx, double fy, double dx, double up)
{
    return Target{Frame::panel, fx, fy, dx, -up};
}

class Builder {
public:
    void line(const QString& text, double seconds)
    {
        // The mark is built from the text, so each caption is recorded under its own words, and
        // rewording a caption changes its mark.
        m_steps.append(Step{Kind::caption, kCaptionPrefix + text, seconds, text, {}, {}});
    }
    void pause(double seconds) { m_steps.append(Step{Kind::pause, {}, seconds, {}, {}, {}}); }
    void move(double seconds, Target to) { m_steps.append(Step{Kind::glide, {}, seconds, {}, {}, to}); }
    void act(const QString& mark, const QString& name) { m_steps.append(Step{Kind::action, mark, 0, {}, name, {}}); }
    // The 0 seconds are no limit: how long the step lasts is up to the named work, which reports
    // back.
    void wait(const QString& mark, const QString& name) { m_steps.append(Step{Kind::wait, mark, 0, {}, name, {}}); }
    QList<Step> steps() const { return m_steps; }

private:
    QList<Step> m_steps;
};

} // namespace

// The order of the steps is the film's timing. Each scene that opens a view with a "show..."
// action closes it with "backToDesktop" before the next begins, so the optional AI scene can be
// left out without disturbing its neighbours.
QList<Step> build(bool ai)
{
    Builder b;
    // Hello.
    b.pause(1.0);
    b.move(1.0, centre(Frame::monster, -150, 90));
    b.act("HELLO", "hello");
    b.line("Hi! I'm Nomlet. I live on your computer.", 2.8);

    // Eating the desktop. Panel edges: top + 180 below is "top − 180" upwards.
    b.move(1.3, centre(Frame::screen, -200, 120));
    b.line("Wow... your desktop is a mess.", 2.4);
    b.move(0.8, centre(Frame::monster, -120, 40));
    b.line("Don't worry, I've got this.", 1.8);
    // An empty mark keeps a step out of marks(). The count has to report back before the mouth
    // opens.
    b.wait({}, "countDesktop");
    b.act({}, "mouthOpen");
    b.pause(0.6);
    b.act("ATE EVERYTHING", "eatEverything");
    // "eatEverything" is an action and counts as done at once. Without this wait "All tidy!" could
    // play while the desktop is still being emptied.
    b.wait({}, "desktopEmpty");
    b.pause(1.4);
    b.line("Yum. All tidy!", 1.8);
    b.line("Nothing is deleted. I keep everything safe in my belly.", 3.0);
    b.move(0.7, centre(Frame::monster));

    // The belly.
    b.act("BELLY", "showBelly");
    b.pause(0.9);
    b.move(1.0, panel(0, 0, 90, -180));
    // From near the panel's top left corner to 100 left of and 120 above its bottom right corner.
    b.move(1.4, panel(1, 1, -100, 120));
    b.pause(1.4);
    b.act({}, "backToDesktop");
    b.pause(0.6);

    // Screenshots.
    b.line("Watch, I'll take a screenshot.", 2.2);
    b.wait("SCREENSHOT", "screenshot");
    // A second wait, apart from the one that takes the picture, so that "There it is." comes only
    // after the picture is reported as shown.
    b.wait("SCREENSHOT ON DESKTOP", "screenshotShown");
    b.line("Snap! There it is.", 2.2);
    b.pause(1.2);
    b.line("Screenshots pile up fast... so I catch them for you.", 2.8);
    b.act("SCREENSHOT EATEN", "eatScreenshot");
    b.wait({}, "screenshotGone");
    b.pause(0.8);
    b.move(0.7, centre(Frame::monster));
    b.act("BELLY SHOT", "showBelly");
    b.pause(0.8);
    b.move(1.0, panel(0, 0, 110, -200));
    b.pause(1.8);
    b.act({}, "backToDesktop");
    b.pause(0.6);

    // The marks "MARKETS" and "TAB CLOSED" exist only in this scene, so marks() is shorter when
    // `ai` is false.
    if (ai) {
        b.line("You can ask me anything. Watch this.", 2.4);
        b.move(0.8, centre(Frame::screen, 140, 200));
        b.wait("MARKETS", "markets");
        b.pause(1.6);
        // Same x as the glide before, from 200 above the middle to 230 below it: a slow way down
        // of 430 in 5.6 s.
        b.move(5.6, centre(Frame::screen, 140, -230));
        b.pause(1.6);
        b.wait("TAB CLOSED", "closeReport");
        b.pause(1.0);
        b.line("Research, summaries, reports... done in seconds.", 2.8);
    }

    // The computer.
    b.line("I also keep an eye on your computer.", 2.4);
    b.act("MAC", "showMachine");
    b.pause(1.0);
    b.move(1.2, panel(0, 0, 120, -170));
    b.move(1.6, panel(1, 0.5, -120, 0));
    b.move(1.2, panel(0.5, 1, 0, 120));
    b.pause(1.2);
    b.act({}, "backToDesktop");
    b.pause(0.6);

    // Looks: shown, never saved.
    b.line("Want a new look? Pick my color.", 2.4);
    b.act("LOOK", "showLook");
    b.pause(1.2);
    b.move(1.0, panel(0, 0.5, 110, 0));
    bool first = true;
    for (const QString& skin : skins()) {
        // Only the first skin carries the mark, so the whole row is recorded once as "COLORS". The
        // others pass an empty one.
        b.act(first ? QStringLiteral("COLORS") : QString(), "skin:" + skin);
        b.pause(1.1);
        first = false;
    }
    b.act({}, "backToDesktop");
    b.pause(0.5);
    b.line("Psst... Halloween is coming. Sneak peek!", 2.6);
    first = true;
    for (const QString& costume : costumes()) {
        b.act(first ? QStringLiteral("COSTUMES") : QString(), "costume:" + costume);
        b.pause(1.5);
        first = false;
    }
    // The loop puts one costume on after the other and takes none off, so the last one needs this
    // step before the film goes on.
    b.act("COSTUME OFF", "costumeOff");
    b.line("Costumes are coming soon!", 2.0);
    b.pause(0.4);

    // Modes.
    b.line("Turn the things you do often into one-click modes.", 2.8);
    b.act("MODES", "showModes");
    b.pause(1.0);
    b.move(1.0, panel(0, 0, 110, -125));
    b.move(1.4, panel(1, 0, -150, -155));
    b.pause(0.8);
    b.act({}, "backToDesktop");
    b.pause(0.8);

    // Everything back, and the end.
    b.move(0.8, centre(Frame::monster, -130, 60));
    b.line("And when you need them, everything comes right back.", 2.8);
    b.act("SPAT EVERYTHING", "spitEverything");
    // Holds back "Exactly where they were." until the files are reported back.
    b.wait({}, "filesBack");
    b.pause(1.2);
    b.line("Exactly where they were.", 2.0);
    b.act("FINAL", "final");
    b.line("I'm Nomlet. Coming soon to your computer!", 3.2);
    b.pause(1.2);
    // The recording is stopped before the pause and "cleanUp", so the clearing away comes after
    // the film's end.
    b.act("KAYIT DURDU", "stopRecording");
    b.pause(4.0);
    b.act({}, "cleanUp");
    return b.steps();
}

QStringList marks(const QList<Step>& steps)
{
    QStringList out;
    for (const Step& s : steps) {
        if (!s.mark.isEmpty())
            out << s.mark;
    }
    return out;
}

QString shownQuestion()
{
    return QStringLiteral("What happened in the stock market today? Give me a quick summary.");
}

QString prompt()
{
    return QStringLiteral(
        "What happened in the US stock market today? First use fiyat_bak for ^GSPC, ^IXIC, ^DJI and a few big "
        "stocks (AAPL, NVDA, MSFT), search the web once for the day's news, then open a short, beautiful summary "
        "page in English with rapor_ac: index closes and changes, the day's standout stocks, key headlines, a "
        "simple chart, and the source name for each fact. If the market is closed today, cover the last trading "
        "day. Keep it short; no investment advice.");
}

Spot spot(double width, double height, double randomX, double randomY)
{
    // A 1920 wide screen gives 1590. A 400 wide one would give 70, below the lower bound of 90, so
    // 100 takes its place and the range never turns round.
    const int maxX = std::max(100, int(std::floor(width)) - 330);
    const int maxY = std::max(100, int(std::floor(height)) - 300);
    const auto pick = [](int lo, int hi, double r) {
        // The + 1 makes `hi` itself reachable, and the clamp keeps r = 1 from stepping past it.
        // For 90 … 1590, r = 0.5 gives 90 + floor(750.5) = 840, and r = 1 gives 90 + 1500 = 1590.
        const int v = lo + int(std::floor(std::clamp(r, 0.0, 0.999999) * (hi - lo + 1)));
        return std::min(v, hi);
    };
    return Spot{pick(90, maxX, randomX), pick(90, maxY, randomY)};
}

} // namespace DemoScript
