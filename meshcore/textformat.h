#pragma once
// Number and text formats of the read-outs, in standard C++ alone, giving the same characters as
// Qt's: QString::number(v, 'f', decimals) and QString::number(v, 'g', precision) (correctly
// rounded from the value's exact decimal expansion, halfway cases away from zero; "nan", "inf",
// "-inf"; a negative zero without its sign), the shortest decimal that reads back as the same
// float, and JSON strings escaped as QJsonDocument escapes them.

#include <string>

namespace TextFormat {

// Fixed notation with exactly `decimals` decimals (0 to 30).
std::string fixed(double value, int decimals);

// `precision` significant digits (1 to 30) without trailing zeros, in exponent notation
// ("1.12577e+06") when the exponent is below -4 or at least `precision`, as printf's %g chooses.
std::string general(double value, int precision);

// The shortest decimal text that reads back as the same float (std::to_chars); "null" when not
// finite.
std::string jsonNumber(float value);

// text (UTF-8) as a JSON string with its quotes: '"', '\' and the control characters below 0x20
// escaped (\b \f \n \r \t, else \u00xx), everything else as it is. Bytes that are not valid
// UTF-8 become U+FFFD, so the result is always valid JSON.
std::string jsonString(const std::string& text);

// The file name of path without its folder and without everything from its first '.' on
// (QFileInfo::baseName).
std::string baseName(const std::string& path);

} // namespace TextFormat
