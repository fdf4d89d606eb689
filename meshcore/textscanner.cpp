/*
 * Reads one real number in two stages: a state table decides how far the number reaches while its
 * characters are gathered, then the gathered text is converted as a whole. The scanner's position
 * moves during the first stage and is not put back when the second fails, so a malformed number is
 * consumed as far as it was gathered.
 */
#include "meshcore/textscanner.h"

#include <charconv>
#include <cstring>
#include <limits>
#include <system_error>

bool TextScanner::readReal(double* value)
{
    // Rows follow the order of State and columns that of Input, so the enums and the table must
    // change together. Done has no row because the loop ends on reaching it.
    static const unsigned char table[13][10] = {
        // None    Sign     Digit     Dot     Exp      I       N       F       A       T
        {Init, Sign, Mantissa, Dot, Init, Inf1, Nan1, Init, Init, Init},
        {Init, Init, Mantissa, Dot, Init, Inf1, Nan1, Init, Init, Init},
        {Done, Done, Mantissa, Dot, ExpMark, Init, Init, Init, Init, Init},
        {Init, Init, Abscissa, Init, Init, Init, Init, Init, Init, Init},
        {Done, Done, Abscissa, Done, ExpMark, Init, Init, Init, Init, Init},
        {Init, ExpSign, Exponent, Init, Init, Init, Init, Init, Init, Init},
        {Init, Init, Exponent, Init, Init, Init, Init, Init, Init, Init},
        {Done, Done, Exponent, Done, Done, Init, Init, Init, Init, Init},
        {Init, Init, Init, Init, Init, Init, Init, Init, Nan2, Init},
        {Init, Init, Init, Init, Init, Init, NanInf, Init, Init, Init},
        {Init, Init, Init, Init, Init, Init, Inf2, Init, Init, Init},
        {Init, Init, Init, Init, Init, Init, Init, NanInf, Init, Init},
        {Done, Done, Done, Done, Done, Done, Done, Done, Done, Done},
    };
    constexpr int kBufferSize = 128;
    char buf[kBufferSize];
    int n = 0;

    skipWhiteSpace();
    int state = Init;
    while (m_p < m_end) {
        const unsigned char c = *m_p;
        // A carriage return leaves the state alone, so one between two digits does not split the
        // number.
        if (c == '\r') { // dropped by the text reading
            ++m_p;
            continue;
        }
        state = table[state][inputOf(c)];
        // Either result leaves the current character unread: "12abc" gives 12 and the next read
        // starts at "abc".
        if (state == Init || state == Done)
            break;
        if (n > kBufferSize - 5) { // overlong: the remaining digits are skipped
            // Up to 124 characters are kept. Passing over the digits that follow keeps them from
            // being read as another number.
            while (m_p < m_end && ((*m_p >= '0' && *m_p <= '9') || *m_p == '\r'))
                ++m_p;
            break;
        }
        buf[n++] = static_cast<char>(c);
        ++m_p;
    }
    // Nothing here can start a number; only white space and carriage returns were passed, so
    // repeating the call makes no progress.
    if (n == 0)
        return false;
    return convert(buf, n, value);
}

bool TextScanner::convert(const char* buf, int n, double* value)
{
    auto is = [&](const char* word) {
        const int len = static_cast<int>(std::strlen(word));
        if (len != n)
            return false;
        for (int i = 0; i < n; ++i) {
            char c = buf[i];
            if (c >= 'A' && c <= 'Z')
                c = c - 'A' + 'a';
            if (c != word[i])
                return false;
        }
        return true;
    };
    if (is("nan") || is("+nan") || is("-nan")) {
        *value = std::numeric_limits<double>::quiet_NaN();
        return true;
    }
    if (is("inf") || is("+inf")) {
        *value = std::numeric_limits<double>::infinity();
        return true;
    }
    if (is("-inf")) {
        *value = -std::numeric_limits<double>::infinity();
        return true;
    }
    const char* begin = buf;
    const char* end = buf + n;
    // from_chars takes a leading minus but not a plus.
    if (begin < end && *begin == '+')
        ++begin;
    if (begin < end && *begin == '+')
        return false;
    double d = 0.0;
    const auto result = std::from_chars(begin, end, d, std::chars_format::general);
    // Text left over is a failure, so "1e" is refused rather than read as 1. So is a value outside
    // double's range, such as 1e999; readFloat returns 0 for both.
    if (result.ec != std::errc() || result.ptr != end)
        return false;
    *value = d;
    return true;
}
