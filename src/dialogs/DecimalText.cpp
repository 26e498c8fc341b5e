#include "dialogs/DecimalText.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

int32_t DecimalText::toInt32(const QString& text)
{
    // strtoll reads exactly this form and saturates at the 64-bit limits, which clamp below.
    const long long value = std::strtoll(text.toUtf8().constData(), nullptr, 10);
    const long long lowest = std::numeric_limits<int32_t>::min();
    const long long highest = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::clamp(value, lowest, highest));
}
