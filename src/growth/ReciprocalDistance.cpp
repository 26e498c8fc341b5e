#include "growth/ReciprocalDistance.h"

#include <cmath>
#include <limits>

double reciprocalDistanceFloor(float radiusSquared, float kk)
{
    const double none = std::numeric_limits<double>::infinity();
    if (!(kk > 0.0f))
        return none;
    // A pair within the radius has d2 below radiusSquared and d at most the float root of it; w
    // grows with both, so a pair at the radius bounds it from above.
    const double rootOfRadius = static_cast<float>(std::sqrt(static_cast<double>(radiusSquared)));
    const float largestW = static_cast<float>(rootOfRadius * (static_cast<double>(radiusSquared) * kk));
    if (!(largestW <= 0x1p100f))
        return none;
    // A pair at distance d >= f (d the float nearest the root of d2) has d2 >= f^2 (1 - 2^-24)^2,
    // so its w before rounding is at least f^3 kk (1 - 2^-24)^2 (1 - 2^-53); with f^3 kk
    // exceeding 2^-100 by far more than that, w stays at or above 2^-100, a float, once rounded.
    // The margin of 2^-10 on f also covers the roundings of f itself.
    const double floor = std::cbrt(0x1p-100 / static_cast<double>(kk)) * (1.0 + 0x1p-10);
    return floor < none ? floor : none;
}
