/*
 * Scales a vector to length one, throwing before any division when it has none.
 */
#include "model/CVector.h"

#include "model/TextError.h"

#include <cmath>

void CVector::normalize()
{
    const double length = std::sqrt(x * x + y * y + z * z);
    if (length == 0.0)
        throw TextError("zero normal");
    x /= length;
    y /= length;
    z /= length;
}
