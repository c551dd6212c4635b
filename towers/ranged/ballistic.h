#pragma once
// The launch formula shared by the archer tower's speed search and the arrow: the steeper of
// the two elevations that put a shot of speed v through a point (dx, dy) away, under a gravity
// of 9.8. The mixed single and double precision is deliberate: it fixes the exact numbers the
// towers aim with (the speed grid, the retries).
#include <cmath>

namespace Quorlin::ballistic {

inline constexpr float kGravity = 9.8f;          // gravity of the launch formula
inline constexpr float kQuarterTurn = 1.57075f;  // subtracted from the elevation (slightly below pi/2)

/// The launch angle measured from the vertical, 1.57075 - elevation, for a point `dx` (the
/// horizontal distance, >= 0) and `dy` (height above the shooter) away; NaN when a shot of
/// speed `v` cannot reach it.
inline float angleFromVertical(float v, float dx, float dy) {
    const double g = double(kGravity);  // 9.800000190734863
    const double vd = double(v);
    const double disc = std::pow(vd, 4.0) - g * (g * std::pow(double(dx), 2.0) + double(2.0f * dy) * std::pow(vd, 2.0));
    const float theta = float(std::atan((std::pow(vd, 2.0) + std::sqrt(disc)) / double(dx * kGravity)));
    return kQuarterTurn - theta;
}

struct Velocity {
    float x, y;
    bool valid() const { return !std::isnan(x) && !std::isnan(y); }
};

/// The launch velocity from `from` towards `to` at speed `v`: the horizontal part is negative
/// only when the point lies to the left (a point straight above or below takes the positive
/// branch). Either part is NaN when there is no solution at this speed.
inline Velocity launchVelocity(float v, float fromX, float fromY, float toX, float toY) {
    const float a = angleFromVertical(v, std::fabs(toX - fromX), toY - fromY);
    float vx = v * float(std::sin(double(a)));
    if (toX - fromX < 0.0f) vx = -vx;
    const float vy = v * float(std::cos(double(a)));
    return {vx, vy};
}

}  // namespace Quorlin::ballistic
