#pragma once
// The text scanner of ASCII STL files: reads bytes as a QTextStream in text mode does with the
// UTF-8 locale codec, without building strings. Works on any bytes in memory (a mapped file, a
// test's string); the bytes must outlive the scanner and its words.

#include <cstddef>
#include <cstdint>

// Byte classes of the text scanner.
namespace TextBytes {

enum : unsigned char
{
    Other = 0,
    Space = 1,
    Return = 2,
    High = 3
};

struct ByteClasses
{
    unsigned char cls[256];
    constexpr ByteClasses() : cls()
    {
        for (int c = 0x09; c <= 0x0d; ++c)
            cls[c] = Space;
        cls[0x20] = Space;
        cls[int('\r')] = Return;
        for (int c = 0x80; c < 0x100; ++c)
            cls[c] = High;
    }
};
inline constexpr ByteClasses kClasses;

// Length of the UTF-8 encoded white-space character (as QChar::isSpace sees it: U+0085 and
// the Unicode separators) starting at p, or 0.
inline int utf8SpaceLength(const unsigned char* p, const unsigned char* end)
{
    const std::ptrdiff_t left = end - p;
    if (p[0] == 0xc2 && left >= 2)
        return (p[1] == 0x85 || p[1] == 0xa0) ? 2 : 0;
    if (left < 3)
        return 0;
    if (p[0] == 0xe1)
        return (p[1] == 0x9a && p[2] == 0x80) ? 3 : 0;
    if (p[0] == 0xe2 && p[1] == 0x80)
        return ((p[2] >= 0x80 && p[2] <= 0x8a) || p[2] == 0xa8 || p[2] == 0xa9 || p[2] == 0xaf) ? 3
                                                                                                : 0;
    if (p[0] == 0xe2 && p[1] == 0x81)
        return p[2] == 0x9f ? 3 : 0;
    if (p[0] == 0xe3)
        return (p[1] == 0x80 && p[2] == 0x80) ? 3 : 0;
    return 0;
}

} // namespace TextBytes

// A word of the text: raw bytes, still holding any carriage returns (which the text reading
// drops, so they neither end a word nor belong to it).
struct TextWord
{
    const unsigned char* begin = nullptr;
    const unsigned char* end = nullptr;

    bool empty() const { return begin == end; }

    // Compares with a lower-case ASCII keyword; foldCase folds the word's letters first.
    bool equals(const char* keyword, bool foldCase) const
    {
        const unsigned char* p = begin;
        for (const char* k = keyword; *k; ++k) {
            while (p < end && *p == '\r')
                ++p;
            if (p == end)
                return false;
            unsigned char c = *p++;
            if (foldCase && c >= 'A' && c <= 'Z')
                c = c - 'A' + 'a';
            if (c != static_cast<unsigned char>(*k))
                return false;
        }
        while (p < end && *p == '\r')
            ++p;
        return p == end;
    }
};

// Reads the bytes of a file as a QTextStream in text mode does with the UTF-8 locale codec:
// carriage returns are dropped, white space is what QChar::isSpace accepts, words are runs of
// other characters, and numbers follow QTextStream's real-number reading (which stops at the
// first character that cannot continue the number and leaves it in the stream).
class TextScanner
{
public:
    TextScanner(const char* data, std::int64_t size)
        : m_p(reinterpret_cast<const unsigned char*>(data)), m_end(m_p + size)
    {
        if (size >= 3 && m_p[0] == 0xef && m_p[1] == 0xbb && m_p[2] == 0xbf)
            m_p += 3; // the UTF-8 byte order mark is not text
    }

    bool atEnd() const { return m_p >= m_end; }
    const unsigned char* position() const { return m_p; }
    void seek(const unsigned char* p) { m_p = p; }

    void skipWhiteSpace()
    {
        while (m_p < m_end) {
            const unsigned char k = TextBytes::kClasses.cls[*m_p];
            if (k == TextBytes::Space || k == TextBytes::Return) {
                ++m_p;
            } else if (k == TextBytes::High) {
                const int n = TextBytes::utf8SpaceLength(m_p, m_end);
                if (n == 0)
                    return;
                m_p += n;
            } else {
                return;
            }
        }
    }

    // QTextStream >> QString: white space skipped, then the word; empty at the end of the text.
    TextWord readWord()
    {
        skipWhiteSpace();
        TextWord w;
        w.begin = m_p;
        while (m_p < m_end) {
            const unsigned char k = TextBytes::kClasses.cls[*m_p];
            if (k == TextBytes::Space ||
                (k == TextBytes::High && TextBytes::utf8SpaceLength(m_p, m_end) != 0))
                break;
            ++m_p;
        }
        w.end = m_p;
        return w;
    }

    // QTextStream >> float: 0 when no number could be read.
    float readFloat()
    {
        double value = 0.0;
        if (readReal(&value))
            return static_cast<float>(value);
        return 0.0f;
    }

private:
    enum State
    {
        Init,
        Sign,
        Mantissa,
        Dot,
        Abscissa,
        ExpMark,
        ExpSign,
        Exponent,
        Nan1,
        Nan2,
        Inf1,
        Inf2,
        NanInf,
        Done
    };
    enum Input
    {
        None,
        InputSign,
        InputDigit,
        InputDot,
        InputExp,
        InputI,
        InputN,
        InputF,
        InputA,
        InputT
    };

    static Input inputOf(unsigned char c)
    {
        switch (c) {
        case '0':
        case '1':
        case '2':
        case '3':
        case '4':
        case '5':
        case '6':
        case '7':
        case '8':
        case '9':
            return InputDigit;
        case 'i':
        case 'I':
            return InputI;
        case 'n':
        case 'N':
            return InputN;
        case 'f':
        case 'F':
            return InputF;
        case 'a':
        case 'A':
            return InputA;
        case 't':
        case 'T':
            return InputT;
        case '.':
            return InputDot;
        case 'e':
        case 'E':
            return InputExp;
        case '-':
        case '+':
            return InputSign;
        default:
            return None;
        }
    }

    bool readReal(double* value);
    static bool convert(const char* buf, int n, double* value);

    const unsigned char* m_p;
    const unsigned char* m_end;
};
