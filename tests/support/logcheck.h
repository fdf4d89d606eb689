#pragma once
// Reading printing.log in the print tests: the block of the last print, and whether its entries
// came in the order a print writes them.

#include "app/logger.h"

#include <QFile>
#include <QString>
#include <QStringList>

namespace TestSupport {

// The last print's block of the printing.log at logPath, from its last separator line; empty
// when the file cannot be read.
inline QString lastLogBlock(const QString& logPath)
{
    QFile log(logPath);
    if (!log.open(QIODevice::ReadOnly))
        return QString();
    const QString all = QString::fromUtf8(log.readAll());
    return all.mid(all.lastIndexOf(Logger::SEPARATOR));
}

// Empty when `text` holds `entries` one after the other in this order; else the first entry that
// is not found after those before it, with the text.
inline QString notInOrder(const QString& text, const QStringList& entries)
{
    int from = 0;
    for (const QString& entry : entries) {
        const int found = text.indexOf(entry, from);
        if (found < 0)
            return entry + QStringLiteral(" not in order in:\n") + text;
        from = found + entry.size();
    }
    return QString();
}

} // namespace TestSupport
