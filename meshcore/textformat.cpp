/*
 * Turns numbers and strings into text without depending on the locale. The two rounding formatters
 * first write out the value's exact digits, cut them at the wanted place and round by the first
 * dropped digit, so the library's own rounding never affects the result. JSON numbers instead take
 * the library's shortest form, and JSON strings are copied byte by byte with escapes and
 * replacements. No state is kept between calls.
 */
#include "meshcore/textformat.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace TextFormat {

namespace {

// Every double's exact decimal expansion ends within 1074 decimals and has at most 767
// significant digits, so these precisions give the exact digits, which are then rounded here.
constexpr int kExactDecimals = 1100;
constexpr int kExactDigits = 800;

const char* nonFinite(double value)
{
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    return nullptr;
}

// Adds one unit in the last place of the decimal digits `digits` (no point in them); returns
// true when the carry runs out of the front ("999" gives "000").
bool incrementDigits(std::string& digits)
{
    // Works from the last digit forward: "199" turns both nines to 0 and stops at the 1, giving
    // "200". On a carry out of the front the length is unchanged, so the caller must put the
    // leading 1 in.
    for (size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return false;
        }
        digits[i] = '0';
    }
    return true;
}

} // namespace

std::string fixed(double value, int decimals)
{
    if (const char* text = nonFinite(value))
        return text;
    // The largest double has 309 digits before the point, so with the point and 1100 decimals the
    // text takes at most 1410 characters.
    char buf[400 + kExactDecimals];
    const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::fixed,
                                 kExactDecimals);
    const char* point = static_cast<const char*>(std::memchr(buf, '.', size_t(r.ptr - buf)));
    std::string digits(static_cast<const char*>(buf), point); // the integer part
    digits.append(point + 1, size_t(decimals));               // and the kept decimals
    // As the digits are exact, a first dropped digit of 5 or more means at least half, whatever
    // follows: 0.125 with 2 decimals gives 0.13. For 999.5 with none, "999" becomes "000" and the
    // inserted 1 makes "1000".
    if (point[1 + decimals] >= '5' && incrementDigits(digits))
        digits.insert(digits.begin(), '1');
    // The sign comes from the unrounded value, so -0.001 with 2 decimals gives "-0.00", while
    // negative zero is not below 0 and gets no sign.
    std::string out = value < 0 ? "-" : "";
    out.append(digits, 0, digits.size() - size_t(decimals));
    if (decimals > 0)
        out.append(1, '.').append(digits, digits.size() - size_t(decimals), std::string::npos);
    return out;
}

std::string general(double value, int precision)
{
    if (const char* text = nonFinite(value))
        return text;
    if (value == 0)
        return "0";
    char buf[32 + kExactDigits];
    const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(value),
                                 std::chars_format::scientific, kExactDigits);
    const char* e = static_cast<const char*>(std::memchr(buf, 'e', size_t(r.ptr - buf)));
    int exponent = 0;
    // from_chars does not accept a plus sign, so it is stepped over; a minus is left for it to
    // read.
    std::from_chars(e[1] == '+' ? e + 2 : e + 1, r.ptr, exponent);
    std::string digits(1, buf[0]);
    // buf[1] is the point, so the digits after the first start at buf[2] and the first dropped one
    // is buf[1 + precision].
    digits.append(buf + 2, size_t(precision - 1));
    if (buf[1 + precision] >= '5' && incrementDigits(digits)) {
        // After a full carry the number is a power of ten: the extra digit is dropped again to
        // keep the precision, and the exponent grows instead.
        digits.insert(digits.begin(), '1');
        digits.pop_back();
        ++exponent;
    }
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    std::string out = value < 0 ? "-" : "";
    // The notation is chosen after rounding, because rounding can raise the exponent: 999999.5 at
    // precision 6 becomes 100000 with exponent 6 and prints as "1e+06".
    if (exponent < -4 || exponent >= precision) {
        out += digits[0];
        if (digits.size() > 1)
            out.append(1, '.').append(digits, 1, std::string::npos);
        const int magnitude = exponent < 0 ? -exponent : exponent;
        out += exponent < 0 ? "e-" : "e+";
        if (magnitude < 10)
            out += '0';
        out += std::to_string(magnitude);
    } else if (exponent < 0) {
        // Exponent -3 with digits "125" puts two zeros after the point: "0.00125".
        out.append("0.").append(size_t(-exponent - 1), '0').append(digits);
    } else {
        const size_t whole = size_t(exponent) + 1;
        // Stripped zeros may belong to the integer part and are put back here: 1200 has digits
        // "12" and exponent 3, so two zeros are added.
        if (digits.size() <= whole) {
            out.append(digits).append(whole - digits.size(), '0');
        } else {
            out.append(digits, 0, whole).append(1, '.').append(digits, whole, std::string::npos);
        }
    }
    return out;
}

std::string jsonNumber(float value)
{
    if (!std::isfinite(value))
        return "null";
    char buf[64];
    // The float overload matters: 0.1f gives "0.1", whereas widened to double it would need many
    // more digits to read back.
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

namespace {

// Length of the valid UTF-8 sequence at p (1 to 4), or 0 when the bytes there are not one.
size_t utf8Length(const unsigned char* p, const unsigned char* end)
{
    const unsigned char c = p[0];
    size_t n;
    unsigned char lo = 0x80, hi = 0xbf; // the range of the second byte
    if (c < 0x80)
        return 1;
    // Lead bytes 0xc0 and 0xc1 could only start overlong forms, so they fall through to 0, as do
    // stray continuation bytes and those above 0xf4.
    if (c >= 0xc2 && c <= 0xdf) {
        n = 2;
    } else if (c >= 0xe0 && c <= 0xef) {
        n = 3;
        lo = c == 0xe0 ? 0xa0 : 0x80; // no overlong form
        hi = c == 0xed ? 0x9f : 0xbf; // no surrogate
    } else if (c >= 0xf0 && c <= 0xf4) {
        n = 4;
        lo = c == 0xf0 ? 0x90 : 0x80; // no overlong form
        hi = c == 0xf4 ? 0x8f : 0xbf; // nothing above U+10FFFF
    } else {
        return 0;
    }
    // The length is tested first, so a sequence cut off by the end of the text is refused before
    // its missing bytes are read.
    if (size_t(end - p) < n || p[1] < lo || p[1] > hi)
        return 0;
    for (size_t i = 2; i < n; ++i)
        if (p[i] < 0x80 || p[i] > 0xbf)
            return 0;
    return n;
}

} // namespace

std::string jsonString(const std::string& text)
{
    static const char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        const unsigned char c = *p;
        if (c >= 0x80) {
            const size_t n = utf8Length(p, end);
            if (n == 0) {
                out += "\xef\xbf\xbd"; // U+FFFD
                // Only one byte is passed over, so a quote after a broken sequence is still seen
                // and escaped. The bytes e2 82 before a quote give two replacement characters,
                // then the escaped quote.
                ++p;
            } else {
                out.append(reinterpret_cast<const char*>(p), n);
                p += n;
            }
            continue;
        }
        ++p;
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 0xf];
            } else {
                out += char(c);
            }
        }
    }
    out += '"';
    return out;
}

std::string baseName(const std::string& path)
{
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // The folder is removed first so that its dots do not count. "a.b/part.v2.stl" gives "part", a
    // name without a dot stays whole, and ".stl" gives an empty string.
    return name.substr(0, name.find('.'));
}

} // namespace TextFormat
