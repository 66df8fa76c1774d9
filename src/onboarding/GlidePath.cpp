/*
 * Computes a pointer's eased, bowed path: between fixes the geometry once, progress turns elapsed
 * time into `t`, and at turns `t` into a point.
 */
#include "onboarding/GlidePath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

GlidePath GlidePath::between(QPointF from, QPointF to)
{
    GlidePath path;
    path.start = from;
    path.delta = to - from;
    // At least 1, because at divides by it even when both points coincide.
    path.distance = std::max(std::hypot(path.delta.x(), path.delta.y()), 1.0);
    path.bulge = std::min(kBulgeShare * path.distance, kMaxBulge);
    return path;
}

QPointF GlidePath::at(double t) const
{
    t = std::clamp(t, 0.0, 1.0);
    if (t >= 1.0)
        return start + delta;
    const double eased = t * t * (3 - 2 * t);
    // The sine is 0 at the start and 1 halfway: a 100 px path bows 18 px there, a 500 px one 70 px
    // instead of 90.
    const double side = std::sin(std::numbers::pi * eased) * bulge;
    return {start.x() + delta.x() * eased + delta.y() / distance * side,
            start.y() + delta.y() * eased - delta.x() / distance * side};
}

double GlidePath::progress(double elapsed, double duration)
{
    return std::clamp(elapsed / std::max(duration, kMinDuration), 0.0, 1.0);
}
