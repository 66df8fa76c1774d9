/*
 * Decides where the window opens: at the saved frame when it can be used, else at a default square
 * in the bottom right of the visible area. findWindow parses the saved text, enlarges a frame not
 * yet marked as grown, and keeps it only if it is wide enough and meets a screen. placeWindow must
 * call findWindow before it sets that mark, because findWindow reads it to decide on the growth.
 */
#include "LaunchDefaults.h"

#include "platform/Defaults.h"

#include <QRegularExpression>

#include <cmath>

namespace LaunchDefaults {

QString rectText(const QRect& rect)
{
    return QStringLiteral("{{%1, %2}, {%3, %4}}").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

QRect parseRect(const QString& text)
{
    static const QRegularExpression form(QStringLiteral(
        R"(^\s*\{\s*\{\s*(-?[0-9.]+)\s*,\s*(-?[0-9.]+)\s*\}\s*,\s*\{\s*(-?[0-9.]+)\s*,\s*(-?[0-9.]+)\s*\}\s*\}\s*$)"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return {};
    double v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = m.captured(i + 1).toDouble(&ok);
        // The pattern also lets through text such as 1.2.3, which fails here; the bound keeps the
        // rounded values well inside int.
        if (!ok || !std::isfinite(v[i]) || std::abs(v[i]) > 1e6)
            return {};
    }
    return QRect(int(std::lround(v[0])), int(std::lround(v[1])), int(std::lround(v[2])), int(std::lround(v[3])));
}

QRect defaultFrame(const QRect& visible)
{
    return QRect(visible.x() + visible.width() - kSide - kRightMargin,
                 visible.y() + visible.height() - kBottomMargin - kSide, kSide, kSide);
}

namespace {

// A frame saved by the older, smaller window, grown by 1.2 around its
// horizontal centre, its bottom edge kept where it was.
QRect grown(const QRect& frame)
{
    // For example, 170 × 170 at x 100, y 100 becomes 204 × 204 at x 83, y 66, with its bottom
    // still at 270.
    const int width = int(std::lround(frame.width() * 1.2));
    const int height = int(std::lround(frame.height() * 1.2));
    const int x = int(std::lround(frame.x() + frame.width() / 2.0 - 0.6 * frame.width()));
    return QRect(x, frame.y() + frame.height() - height, width, height);
}

} // namespace

QRect findWindow(const Defaults& defaults, const std::optional<QRect>& mainVisible, const QList<QRect>& screens)
{
    const QRect visible = mainVisible.value_or(QRect(0, 0, 1280, 800));
    const QRect fallback = defaultFrame(visible);
    const std::optional<QString> saved = frame.find(defaults);
    if (!saved)
        return fallback;
    QRect frame = parseRect(*saved);
    if (!frameGrown.read(defaults) && frame.width() > 0)
        frame = grown(frame);
    // Unreadable text ends here too, since parseRect gives it width 0. The test follows the
    // growth, so a saved width of 80 passes as 96.
    if (frame.width() < kMinWidth)
        return fallback;
    for (const QRect& screen : screens)
        if (screen.intersects(frame))
            return frame;
    return fallback;
}

QRect placeWindow(Defaults& defaults, const std::optional<QRect>& mainVisible, const QList<QRect>& screens)
{
    const QRect found = findWindow(defaults, mainVisible, screens);
    if (!frameGrown.read(defaults)) {
        const QRect saved = parseRect(frame.find(defaults).value_or(QString()));
        // Stored at once: otherwise a launch without a move would grow it again.
        if (saved.width() > 0)
            frame.write(defaults, rectText(grown(saved)));
    }
    frameGrown.write(defaults, true);
    return found;
}

} // namespace LaunchDefaults
