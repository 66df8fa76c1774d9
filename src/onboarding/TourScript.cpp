/*
 * Supplies the tour's texts, timing and click points as functions of the step, the AI flag and the
 * window geometry, keeping no progress of its own. The rule in skipped is shared by shown, counter
 * and length, so the numbering and the total time agree on which steps exist. Step numbers index
 * the timing table and select the text, so adding or moving a step means changing both, along with
 * kLastStep and skipped.
 */
#include "onboarding/TourScript.h"

#include "base/Lang.h"

#include <algorithm>
#include <iterator>

namespace TourScript {

bool skipped(int step, bool ai)
{
    return !ai && (step == 4 || step == 5);
}

int shown(int step, bool ai)
{
    // Without the AI both 4 and 5 lead to 6. Numbers past the last step, such as kEnd, come back
    // unchanged.
    while (skipped(step, ai))
        ++step;
    return step;
}

QString counter(int step, bool ai)
{
    // `below` counts the skipped steps before this one. Step 6 reads "7/9" with the AI; without
    // it, two steps drop out and it reads "5/7".
    int below = 0;
    int total = kLastStep + 1;
    for (int s = 0; s <= kLastStep; ++s)
        if (skipped(s, ai)) {
            --total;
            if (s < step)
                ++below;
        }
    return QStringLiteral("%1/%2").arg(step + 1 - below).arg(total);
}

Timing timing(int step)
{
    // One row per step, in step order. The advance is 0.4 s shorter than the bubble's stay, so the
    // next step is due before the bubble's time is up.
    static const Timing table[] = {{5.4, 5.0}, {5.9, 5.5}, {6.4, 6.0}, {6.4, 6.0}, {7.9, 7.5},
                                   {5.9, 5.5}, {4.9, 4.5}, {8.4, 8.0}, {5.4, 5.0}};
    // The range test guards the table; a step outside it gets zero for both times.
    return step >= 0 && step <= kLastStep ? table[step] : Timing{};
}

double length(bool ai)
{
    // Sums the advances, not the stays, since those overlap: 53 s with the AI, and 40 s without
    // steps 4 and 5 (7.5 + 5.5 s).
    double total = 0;
    for (int s = 0; s <= kLastStep; ++s)
        if (!skipped(s, ai))
            total += timing(s).advance;
    return total;
}

namespace {

QString text(int step, const QString& name)
{
    switch (step) {
    case 0:
        return L("Selam! Ben \\(name). Arkana yaslan, fareyi bana bırak; her şeyi kendim göstereyim. (Geçmek için "
                 "Esc)",
                 "Hi! I'm \\(name). Sit back and leave the mouse to me; I'll show you everything. (Esc to skip)",
                 {name});
    case 1:
        return L("Masaüstündeki dosyaları bana sürüklersin, ben de yerim. Hiçbirini silmem. Şuna bak...",
                 "Drag desktop files onto me and I eat them. I never delete any. Watch this...");
    case 2:
        return L("Bana tıklayınca karnım açılır. Yediğim her şey burada durur.",
                 "Click me and my belly opens. Everything I eat stays here.");
    case 3:
        return L("Bir dosya seçip \"Tükür\"e basınca tam aldığım yere geri döner.",
                 "Pick a file and hit \"Spit\": it goes back to its exact spot.");
    case 4:
        return L("Burası sohbet: bana ne istersen yaz. Ya da bana basılı tut, konuş, bırak; sesli cevap veririm.",
                 "This is chat: type anything to me. Or press and hold me, talk, let go, and I'll answer out loud.");
    case 5:
        return L("Yapay zekâ sekmesi: hangi yapay zekâyı kullanacağımı buradan seçer, değiştirirsin.",
                 "The AI tab: pick or switch the AI I use.");
    case 6:
        return L("Bütün ayarlarım üstteki 👾 menüsünde. Bana sağ tıklayınca da aynısı açılır.",
                 "All my settings are in the 👾 menu up top. Right-clicking me opens the same.");
    case 7:
        return L("Görünüm sekmesi: rengimi, saçımı, gözlüğümü, kollarımı buradan değiştirirsin. Bak...",
                 "The Look tab: change my color, hair, glasses and arms here. Watch...");
    case 8:
        return L("Hepsi bu! Fare artık senin. Bu tanıtımı menüden tekrar izleyebilirsin. Hadi, bana bir dosya ver!",
                 "That's it! The mouse is yours again. Replay this tour from the menu anytime. Go on, feed me a file!");
    // A step outside the script has no text, so its bubble would hold just the counter.
    default:
        return {};
    }
}

} // namespace

QString bubble(int step, const QString& monsterName, bool ai)
{
    return counter(step, ai) + QStringLiteral("  ") + text(step, monsterName);
}

QString sampleName()
{
    return L("Zumbak örnek dosya.txt", "Monster sample file.txt");
}

QString sampleText()
{
    return L("Merhaba! Ben zumbakın tanıtım için yarattığı örnek dosyayım.",
             "Hi! I'm a sample file the monster made for the tour.");
}

QString demoQuestion()
{
    return L("Masaüstümü topla ve faturaları Finans klasörüne koy", "Tidy my desktop and put invoices in Finance");
}

QList<Swatch> colours()
{
    // The column is meant for target, which places swatches 46 px apart: columns 1, 2 and 3 lie
    // 106, 152 and 198 px from the left edge.
    return {{"nane", 1}, {"seker", 2}, {"okyanus", 3}};
}

QPoint target(Target what, const QRect& frame, bool ai, int column)
{
    const int left = frame.left();
    const int top = frame.top();
    // One past the last row, unlike QRect::bottom(), which is a pixel less.
    const int bottom = frame.top() + frame.height();
    switch (what) {
    case Target::chatTab:
        return {left + 60, top + 26};
    case Target::aiTab:
        return {left + 168, top + 26};
    case Target::lookTab:
        // Without the AI this tab sits further left, at 78 instead of 202.
        return {left + (ai ? 202 : 78), top + 26};
    case Target::firstBellyRow:
        return {left + 78, top + 300};
    case Target::spitButton:
        return {left + 72, bottom - 58};
    case Target::chatField:
        return {left + 190, top + 122};
    case Target::swatch:
        return {left + 60 + 46 * column, top + 408};
    }
    return frame.center();
}

// The corners are tried in the order listed and the first that fits wins, so their order is the
// order of preference.
QPoint menuPlace(QPoint at, QSize menu, const QRect& bubble, const QRect& screen)
{
    // QRect's right() and bottom() are the last pixels inside, hence the + 1 below: a bubble with
    // left 100 and width 200 ends at 299, and the menu starts at 306, 6 px clear.
    constexpr int gap = 6;
    const int w = menu.width();
    const int h = menu.height();
    const int midY = at.y() - h / 2;
    // Round the point first, as a menu opens; then beside the bubble, and
    // below or above it.
    const QPoint tries[] = {
        at, {at.x() - w, at.y()}, {at.x(), at.y() - h}, {at.x() - w, at.y() - h},
        {bubble.left() - gap - w, midY}, {bubble.right() + 1 + gap, midY},
        {at.x() - w / 2, bubble.bottom() + 1 + gap}, {at.x() - w / 2, bubble.top() - gap - h},
    };
    for (int i = 0; i < int(std::size(tries)); ++i) {
        // The inner max keeps the clamp's bounds in order when the menu is taller than the screen;
        // such a menu then fails the contains test. A corner pushed back over the bubble by the
        // clamp fails the intersects test.
        QPoint corner = tries[i];
        // Beside the bubble it is kept on the screen up and down; a side that
        // does not fit is no place.
        if (i >= 4)
            corner.setY(std::clamp(corner.y(), screen.top(), std::max(screen.top(), screen.bottom() + 1 - h)));
        const QRect placed(corner, menu);
        if (screen.contains(placed) && !placed.intersects(bubble))
            return corner;
    }
    // Nothing fits: the menu opens at the clicked point, even if it covers the bubble or leaves
    // the screen.
    return at;
}

} // namespace TourScript
