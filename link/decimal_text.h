// Numbers as the programs' command lines take them: decimal digits only. No
// sign, no blanks, no "0x"; a leading 0 is no octal ("01024" is 1024). The
// values reach the sensor as they were typed, or are refused.
#pragma once

#include <QStringView>

#include <optional>

namespace com232 {

// A whole number from 0 to maximum.
std::optional<unsigned long long> DecimalNumber(QStringView text, unsigned long long maximum);

// A number of digits with an optional decimal point ("2", "0.25", ".5"),
// from 0 to maximum; no exponent, never NaN or infinite.
std::optional<double> DecimalValue(QStringView text, double maximum);

} // namespace com232
