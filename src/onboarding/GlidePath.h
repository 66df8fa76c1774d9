#pragma once

#include <QPointF>

// The scripted pointer's way from one point to another: eased in and out,
// bowed to the left of the direction of travel (upwards when moving right,
// on a screen whose y grows downwards) by at most 18 % of the distance and
// never more than 70 px, starting and ending on the straight line.
struct GlidePath {
    QPointF start;
    QPointF delta;
    double distance = 1;
    double bulge = 0;

    static GlidePath between(QPointF from, QPointF to);
    // Where the pointer is at `t` (0 … 1) of the way.
    QPointF at(double t) const;
    // How far along a glide of `duration` seconds is after `elapsed`
    // seconds; a duration under 0.05 s counts as 0.05 s.
    static double progress(double elapsed, double duration);

    static constexpr double kMinDuration = 0.05;
    static constexpr double kBulgeShare = 0.18;
    static constexpr double kMaxBulge = 70;
};
