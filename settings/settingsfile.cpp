#include "settings/settingsfile.h"

#include "app/fileaccess.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QtDebug>

#include <QtEndian>

#include <cctype>
#include <cstring>
#include <new>

namespace SettingsFile {

namespace {

// The kinds of "@Variant(...)" value the program writes or could read back as a number or a
// flag (QDataStream type ids: bool, int, uint, qlonglong, qulonglong, double, float (38, and
// 135 as the stream writes it)). Anything else (lists, images, cursors, ...) is decoded by the
// settings library with no bound on what the bytes claim, and some of those decoders crash.
bool isPlainVariantType(quint32 id)
{
    switch (id) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 38:
    case 135:
        return true;
    default:
        return false;
    }
}

// The first bytes of the escaped variant text starting at pos, unescaped as the INI reader does
// (\0 and octal, \xHH, \a \b \f \n \r \t \v, any other escaped character as itself).
QByteArray unescapedBytes(const QByteArray& text, int pos, int count)
{
    QByteArray out;
    while (out.size() < count && pos < text.size() && text.at(pos) != '\n') {
        const char c = text.at(pos++);
        if (c != '\\' || pos >= text.size()) {
            out += c;
            continue;
        }
        const char e = text.at(pos++);
        static const char from[] = "abfnrtv";
        static const char to[] = "\a\b\f\n\r\t\v";
        if (e == 'x' || (e >= '0' && e <= '7')) {
            const int base = e == 'x' ? 16 : 8;
            uint value = e == 'x' ? 0 : uint(e - '0');
            while (pos < text.size()) {
                const int digit = QByteArray(1, text.at(pos)).toInt(nullptr, base);
                const bool isDigit = base == 16 ? std::isxdigit(uchar(text.at(pos)))
                                                : (text.at(pos) >= '0' && text.at(pos) <= '7');
                if (!isDigit)
                    break;
                value = value * uint(base) + uint(digit);
                ++pos;
            }
            out += char(value & 0xff);
        } else if (const char* m = std::strchr(from, e)) {
            out += to[m - from];
        } else {
            out += e;
        }
    }
    return out;
}

// Escapes the settings library never writes but reads: one that spells a printable character
// (\x40 is "@"; only a digit right after a numeric escape is written so) or one it drops with the
// character after it (an unknown escape, a line continuation) could spell a variant that the
// literal scan below would not see.
bool escapesAreCanonical(const QByteArray& text, QString& reason)
{
    bool afterHexEscape = false; // the library escapes a digit after a numeric escape
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) != '\\' || i + 1 >= text.size()) {
            afterHexEscape = false;
            continue;
        }
        const char e = text.at(++i);
        const bool follows = afterHexEscape;
        afterHexEscape = e == 'x' || (e >= '0' && e <= '7');
        if (e == 'x' || (e >= '0' && e <= '7')) {
            // The whole value (a character beyond Latin-1 is written as \x and four digits).
            const bool hex = e == 'x';
            quint64 value = hex ? 0 : quint64(e - '0');
            while (i + 1 < text.size() && value < 0x110000) {
                const char d = text.at(i + 1);
                const bool isDigit = hex ? std::isxdigit(uchar(d)) != 0 : (d >= '0' && d <= '7');
                if (!isDigit)
                    break;
                value = value * (hex ? 16 : 8) + quint64(QByteArray(1, d).toInt(nullptr, 16));
                ++i;
            }
            const bool hexDigitAfterHex = follows && value < 0x80 && std::isxdigit(int(value));
            if (value >= 0x20 && value <= 0x7e && !hexDigitAfterHex) {
                reason = QStringLiteral("holds a value that cannot be read (an escaped printable "
                                        "character)");
                return false;
            }
        } else if (!std::strchr("abfnrtv\"?'\\", e) || e == '\0') {
            reason = QStringLiteral("holds a value that cannot be read (an unknown escape)");
            return false;
        }
    }
    return true;
}

// Looks at every "@Variant(" of the file's text ("@@Variant(" is a text that begins with "@");
// quote marks are left out first, as the reader drops them.
bool variantsArePlain(const QByteArray& raw, QString& reason)
{
    if (!escapesAreCanonical(raw, reason))
        return false;
    QByteArray text = raw;
    text.replace('"', QByteArray());
    static const QByteArray marker("@Variant(");
    for (int at = text.indexOf(marker); at >= 0; at = text.indexOf(marker, at + 1)) {
        if (at > 0 && text.at(at - 1) == '@')
            continue;
        const QByteArray id = unescapedBytes(text, at + marker.size(), 4);
        const quint32 type = id.size() == 4 ? qFromBigEndian<quint32>(id.constData()) : 0;
        if (!isPlainVariantType(type)) {
            reason = QStringLiteral("holds a value that cannot be read (a damaged @Variant entry, "
                                    "type %1)")
                         .arg(type);
            return false;
        }
    }
    return true;
}

constexpr qint64 MAX_INI_BYTES = 16 * 1024 * 1024; // settings and packages are a few KB

} // namespace

bool isReadable(const QString& path, QString& reason)
{
    reason.clear();
    if (!QFileInfo::exists(path))
        return true;
    if (!isRegularFileForReading(path, reason))
        return false;
    QFile file(path);
    if (QFileInfo(path).size() > MAX_INI_BYTES) {
        reason = QStringLiteral("is too large for a settings file");
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        reason = QStringLiteral("cannot be read: ") + file.errorString();
        return false;
    }
    if (!variantsArePlain(file.readAll(), reason)) // at most MAX_INI_BYTES, checked above
        return false;
    try {
        const QSettings trial(path, QSettings::IniFormat);
        for (const QString& key : trial.allKeys()) // parses every section
            (void)trial.value(key);
    } catch (const std::bad_alloc&) {
        reason = QStringLiteral("holds a value that cannot be read (a damaged @Variant entry)");
        return false;
    }
    return true;
}

QVariant readParameter(const QString& path, const QString& key, const QString& section,
                       const QVariant& defaultValue)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return defaultValue;
    QString reason;
    if (!isReadable(path, reason)) {
        qWarning().noquote() << "Settings:" << path << reason << "- using the built-in value";
        return defaultValue;
    }
    const QSettings settings(path, QSettings::IniFormat);
    return settings.value(section + QLatin1Char('/') + key, defaultValue);
}

QStringList listEntries(const QVariant& value)
{
    // The INI reader gives an unquoted "a, b" back as a list and a single path as a string.
    const QStringList raw = value.toStringList().join(QLatin1Char(',')).split(QLatin1Char(','));
    QStringList out;
    for (const QString& entry : raw) {
        if (!entry.trimmed().isEmpty())
            out.append(entry.trimmed());
    }
    return out;
}

} // namespace SettingsFile
