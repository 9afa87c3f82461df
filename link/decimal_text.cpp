/*
 * Checks each character before it counts, so signs, blanks and exponents are refused instead of
 * being skipped or half read.
 */
#include "link/decimal_text.h"

#include <QString>

namespace com232 {

std::optional<unsigned long long> DecimalNumber(QStringView text, unsigned long long maximum) {
    if (text.isEmpty())
        return std::nullopt;
    unsigned long long value = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        const unsigned digit = static_cast<unsigned>(c.unicode() - '0');
        // Tested before multiplying: with maximum 65535 and value 6553, digit 5 passes because
        // (65535 - 5) / 10 is 6553, but digit 6 gives 6552 and is refused. The first test keeps
        // maximum - digit from wrapping below zero.
        if (digit > maximum || value > (maximum - digit) / 10)
            return std::nullopt; // beyond maximum, long before any overflow
        value = value * 10 + digit;
    }
    return value;
}

std::optional<double> DecimalValue(QStringView text, double maximum) {
    qsizetype digits = 0;
    qsizetype points = 0;
    for (const QChar c : text) {
        if (c == QLatin1Char('.'))
            ++points;
        else if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            ++digits;
        else
            return std::nullopt;
    }
    // Empty text and a lone "." have no digit and end here.
    if (digits == 0 || points > 1)
        return std::nullopt;
    bool ok = false;
    const double value = text.toString().toDouble(&ok);
    if (!ok || !(value <= maximum))
        return std::nullopt;
    return value;
}

} // namespace com232
