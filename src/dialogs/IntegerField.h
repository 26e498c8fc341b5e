// The numeric boxes of the input dialogs: reading one decimal integer from an edit box and
// checking it against the box's range, with the messages and focus of a refused value.
#pragma once

#include <QString>

#include <optional>

class QLineEdit;

class IntegerField {
public:
    // The integer at the start of the first 63 characters of text: white space skipped, an
    // optional sign, digits; what follows the digits is ignored. Values beyond the 64-bit
    // range saturate (and so fail any range check). Nothing when no digit is found.
    static std::optional<long long> scan(const QString& text);

    // The box's value when it is an integer from lower to upper. Otherwise shows "Please enter
    // an integer." or the range message, puts the focus on the box and answers nothing.
    static std::optional<long long> read(QLineEdit& box, long long lower, long long upper);
};
