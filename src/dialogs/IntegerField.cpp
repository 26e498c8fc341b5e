/*
 * Reads an integer by hand in scan(), then checks its range in read(), which reports a refusal to
 * the user. Scanning saturates instead of overflowing, so an overlong number still reaches the
 * range check as a huge value.
 */
#include "dialogs/IntegerField.h"

#include "platform/AppMessageBox.h"

#include <QLineEdit>

#include <limits>

std::optional<long long> IntegerField::scan(const QString& text)
{
    const QString head = text.left(63);
    int i = 0;
    while (i < head.size() && head[i].isSpace()) {
        ++i;
    }
    bool negative = false;
    if (i < head.size() && (head[i] == QLatin1Char('+') || head[i] == QLatin1Char('-'))) {
        negative = head[i] == QLatin1Char('-');
        ++i;
    }
    const int firstDigit = i;
    const long long most = std::numeric_limits<long long>::max();
    long long value = 0;
    bool saturated = false;
    for (; i < head.size() && head[i] >= QLatin1Char('0') && head[i] <= QLatin1Char('9'); ++i) {
        const int digit = head[i].unicode() - '0';
        // Tested before multiplying, so value * 10 + digit cannot overflow. With value
        // 922337203685477580, a digit 7 still fits, while 8 lowers the bound to 922337203685477579
        // and saturates.
        saturated = saturated || value > (most - digit) / 10;
        if (!saturated) {
            value = value * 10 + digit;
        }
    }
    // No digit was read, as for an empty text, "-" or "abc".
    if (i == firstDigit) {
        return std::nullopt;
    }
    if (saturated) {
        // Negating the maximum is representable, so both signs saturate symmetrically.
        return negative ? -most : most;
    }
    return negative ? -value : value;
}

std::optional<long long> IntegerField::read(QLineEdit& box, long long lower, long long upper)
{
    const std::optional<long long> value = scan(box.text());
    if (!value) {
        AppMessageBox::show(QStringLiteral("Please enter an integer."));
        box.setFocus();
        return std::nullopt;
    }
    if (*value < lower || *value > upper) {
        AppMessageBox::show(QStringLiteral("Please enter an integer between %1 and %2.").arg(lower).arg(upper));
        box.setFocus();
        return std::nullopt;
    }
    return value;
}
