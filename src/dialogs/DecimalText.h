// Typed numbers that are taken without any check: the seed of the seed box and the embryo count
// of the batch dialog.
#pragma once

#include <QString>

#include <cstdint>

class DecimalText {
public:
    // The base-10 integer at the start of text: leading white space skipped, an optional sign,
    // digits up to the first other character. No digits give 0; values beyond the signed 32-bit
    // range are clamped to its nearest limit.
    static int32_t toInt32(const QString& text);
};
