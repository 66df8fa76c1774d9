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

QRect placeWindow(Defaults& defaults, const std::optional<QRect>& mainVisible, const QList<QRect>& screens)
{
    const QRect visible = mainVisible.value_or(QRect(0, 0, 1280, 800));
    const QRect fallback = defaultFrame(visible);
    const std::optional<QString> saved = frame.find(defaults);
    const bool grown = frameGrown.read(defaults);
    frameGrown.write(defaults, true);
    if (!saved)
        return fallback;

    QRect frame = parseRect(*saved);
    if (!grown && frame.width() > 0) {
        // Saved by the older, smaller window: grow it by 1.2 around its
        // horizontal centre, keeping its bottom edge where it was.
        const int width = int(std::lround(frame.width() * 1.2));
        const int height = int(std::lround(frame.height() * 1.2));
        const int x = int(std::lround(frame.x() + frame.width() / 2.0 - 0.6 * frame.width()));
        const int y = frame.y() + frame.height() - height;
        frame = QRect(x, y, width, height);
        // Stored at once: otherwise a launch without a move would grow it again.
        LaunchDefaults::frame.write(defaults, rectText(frame));
    }
    if (frame.width() < kMinWidth)
        return fallback;
    for (const QRect& screen : screens)
        if (screen.intersects(frame))
            return frame;
    return fallback;
}

} // namespace LaunchDefaults
