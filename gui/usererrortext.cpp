#include "gui/usererrortext.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace UserErrorText {

// The deepest existing part of `path` (itself or a parent); empty when none exists.
static QString nearestExisting(const QString& path)
{
    QString p = QDir::cleanPath(path);
    while (!p.isEmpty() && !QFileInfo::exists(p)) {
        const QString parent = QFileInfo(p).path();
        if (parent == p)
            return QString();
        p = parent;
    }
    return p;
}

// The advice for a folder that could not be made or written in.
static QString folderAdvice(const QString& folder)
{
    const QString existing = nearestExisting(folder);
    if (existing.isEmpty() || existing == QDir::cleanPath(folder))
        return QStringLiteral("Check that %1 can be written to.").arg(folder);
    if (!QFileInfo(existing).isDir())
        return QStringLiteral("%1 could not be made: %2 is a file, not a folder.")
            .arg(folder, existing);
    return QStringLiteral("%1 could not be made: check that %2 can be written to.")
        .arg(folder, existing);
}

QString plain(const QString& error)
{
    QString text = error;
    // "[return type] Class::function(arguments)", then the "ERROR" after it.
    static const QRegularExpression signature(
        QStringLiteral("(?:\\b[A-Za-z_][\\w:<>]*\\s*[*&]?\\s+)?\\b[A-Za-z_]\\w*::[A-Za-z_]\\w*"
                       "\\([^()]*\\)\\s*(?:ERROR:\\s*)?"));
    text.remove(signature);
    static const QRegularExpression checkFolder(QStringLiteral("Check permissions of (\\S+)"));
    const QRegularExpressionMatch m = checkFolder.match(text);
    if (m.hasMatch())
        text.replace(m.capturedStart(), m.capturedLength(), folderAdvice(m.captured(1)));
    text.remove(QStringLiteral("check the folders' permissions."), Qt::CaseInsensitive);
    text.replace(QStringLiteral("ERROR while"), QStringLiteral("Error while"));
    text.replace(QStringLiteral("ERROR: "), QString());
    // A sentence that began after a signature starts with a capital.
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        line = line.trimmed();
        if (!line.isEmpty())
            line[0] = line[0].toUpper();
    }
    lines.removeAll(QString());
    return lines.join(QLatin1Char('\n'));
}

} // namespace UserErrorText
