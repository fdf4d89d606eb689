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

// Looks at every "@Variant(" of the file's text ("@@Variant(" is a text that begins with "@").
bool variantsArePlain(const QByteArray& text, QString& reason)
{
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
