/*
 * Computes the ring's geometry and its wording without drawing anything. forFiles() stores the
 * file count and the targets Converter gives for the paths, and the order of that list fixes the
 * bubble indices. bubbleAt() tests against the centres offset() returns, so whatever draws the
 * bubbles has to place them by offset() too. panelRect() and stays() need no model and depend on
 * their arguments alone.
 */
#include "convert/RingModel.h"

#include "base/Lang.h"
#include "convert/ConvertTalk.h"

#include <QLineF>

#include <algorithm>
#include <cmath>
#include <numbers>

RingModel RingModel::forFiles(const QStringList& paths)
{
    return RingModel{int(paths.size()), Converter::targets(paths)};
}

QPointF RingModel::offset(int index) const
{
    const qsizetype n = targets.size();
    if (n == 0)
        return {};
    // The quarter turn taken off puts index 0 at the top, and with y downward a growing angle runs
    // clockwise. With four targets, index 1 has the angle 0 and sits at (148, 0), right of the
    // centre.
    const double theta = index * 2 * std::numbers::pi / double(n) - std::numbers::pi / 2;
    return {std::cos(theta) * kRadius, std::sin(theta) * kRadius};
}

std::optional<int> RingModel::bubbleAt(QPointF point) const
{
    // The eat bubble reaches out to 49 and the format bubbles reach in to 148 - 37 = 111, so the
    // two tests cannot both match.
    if (QLineF(QPointF(), point).length() <= kEatDiameter / 2)
        return -1;
    // Neighbours stay apart up to 12 targets; from 13 on their circles overlap and the lower index
    // wins.
    for (int i = 0; i < targets.size(); ++i)
        if (QLineF(offset(i), point).length() <= kFormatDiameter / 2)
            return i;
    return std::nullopt;
}

QString RingModel::caption(const std::optional<QString>& hovering) const
{
    if (!hovering)
        return L("Bir balona bırak · orijinal yerinde kalır", "Drop on a bubble · the original stays put");
    const QString& ext = *hovering;
    if (ext.isEmpty()) {
        if (count < 2)
            return L("Bırak: karnıma alayım", "Drop: I'll keep it in my belly");
        return L("Bırak: \\(n) dosyayı karnıma alayım", "Drop: I'll keep all \\(n) in my belly", {QString::number(count)});
    }
    // A single file falls through to the general caption at the end, since there is nothing to
    // combine.
    if (ext == QLatin1String("pdf") && count > 1)
        return L("Bırak: hepsini tek PDF yapayım", "Drop: I'll make one PDF of them all");
    if (ext == QLatin1String("cutout"))
        return L("Bırak: arka planı sileyim", "Drop: I'll remove the background");
    if (ext == QLatin1String("text"))
        return L("Bırak: içindeki yazıyı kopyalayayım", "Drop: I'll copy the text in it");
    if (ext == QLatin1String("small"))
        return L("Bırak: göndermeye uygun küçülteyim", "Drop: I'll shrink it for sharing");
    if (ext == QLatin1String("merge"))
        return L("Bırak: hepsini tek PDF'te birleştireyim", "Drop: I'll merge them into one PDF");
    // The upper-cased ext shows only when no target in the list has this ext.
    QString name = ext.toUpper();
    for (const Converter::Target& t : targets) {
        if (t.ext == ext) {
            name = t.label;
            break;
        }
    }
    return L("Bırak: \\(name) yapayım", "Drop: I'll make it \\(name)", {name});
}

QString RingModel::eatTitle()
{
    return L("Ye", "Eat");
}

QString RingModel::eatNote() const
{
    return count < 2 ? L("karnıma", "belly") : ConvertTalk::filesText(count);
}

QRect RingModel::panelRect(const QRect& anchor, const std::optional<QRect>& visible)
{
    // Goes through QRectF because QRect::center() rounds to whole pixels.
    const QPointF c = QRectF(anchor).center();
    QRect panel(qRound(c.x() - kSide / 2.0), qRound(c.y() - kSide / 2.0), kSide, kSide);
    if (!visible || visible->isEmpty())
        return panel;
    const auto inside = [](int start, int side, int from, int length) {
        // Too small to hold the panel, so it sticks out equally at both ends: a length of 400 from
        // 0 gives -10. This return also keeps the bounds of the clamp below in order, which
        // std::clamp requires.
        if (length < side)
            return from + (length - side) / 2;
        // On a screen 1920 wide starting at 0, a panel at 1700 moves back to 1500.
        return std::clamp(start, from, from + length - side);
    };
    panel.moveTo(inside(panel.x(), kSide, visible->x(), visible->width()),
                 inside(panel.y(), kSide, visible->y(), visible->height()));
    return panel;
}

bool RingModel::stays(QPoint pointer, bool leftHeld, QPointF centre)
{
    return leftHeld && QLineF(QPointF(pointer), centre).length() <= kStayDistance;
}
