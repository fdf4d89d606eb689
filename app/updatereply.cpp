#include "app/updatereply.h"

#include <QString>

bool UpdateReply::append(const QByteArray& piece)
{
    if (m_overflow)
        return false;
    if (piece.size() > MAX_BYTES - m_body.size()) {
        m_overflow = true;
        m_body.clear();
        return false;
    }
    m_body += piece;
    return true;
}

bool UpdateReply::isNewVersion(int httpStatus, bool transferFailed) const
{
    return !transferFailed && httpStatus == 200 && !m_overflow && isNewVersionBody(m_body);
}

bool UpdateReply::isNewVersionBody(const QByteArray& body)
{
    QByteArray text = body;
    const int nul = text.indexOf('\0');
    if (nul >= 0)
        text.truncate(nul);
    return QString::fromUtf8(text.simplified()) == QLatin1String("NEW");
}
