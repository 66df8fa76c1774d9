#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>

// A damped spring let go at 0 towards 1, given as its response (seconds per
// swing) and damping fraction: the position `t` seconds in. Overlays
// animate their entrance and hover with it.
inline double springValue(double t, double response, double damping)
{
    if (t <= 0)
        return 0;
    const double w0 = 2 * std::numbers::pi / response;
    const double z = std::clamp(damping, 0.0, 1.0);
    if (z >= 1)
        return 1 - std::exp(-w0 * t) * (1 + w0 * t);
    const double wd = w0 * std::sqrt(1 - z * z);
    return 1 - std::exp(-z * w0 * t) * (std::cos(wd * t) + z * w0 / wd * std::sin(wd * t));
}

// Seconds until such a spring is as good as settled.
inline double springSettles(double response, double damping)
{
    return std::min(4.0, 6.0 / (std::max(damping, 0.1) * 2 * std::numbers::pi / response));
}
