#include "app/updatechecker.h"

#include "app/buildsettings.h"
#include "app/constants.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

UpdateChecker::UpdateChecker(QObject* parent) : UpdateChecker(defaultUrl(), parent) {}

UpdateChecker::UpdateChecker(const QUrl& url, QObject* parent)
    : QObject(parent), m_url(url), m_manager(new QNetworkAccessManager(parent ? parent : this))
{
    connect(m_manager, &QNetworkAccessManager::finished, this, &UpdateChecker::handleNetworkData);
}

QUrl UpdateChecker::defaultUrl()
{
    return QUrl(QStringLiteral(STRATIVA_UPDATE_URL));
}

QUrl UpdateChecker::downloadUrl()
{
    return QUrl(QStringLiteral(STRATIVA_DOWNLOAD_URL));
}

// Plain concatenation: both values are the program's own constants.
QByteArray UpdateChecker::requestBody()
{
    // With the current constants this gives {"Pelorin":"Morvent","CurrentVersion":"1.0.0"}.
    // Nothing is escaped, so a quote or backslash in either constant would break the JSON.
    const QString json = QStringLiteral("{\"Pelorin\":\"") + LC_NAME +
                         QStringLiteral("\",\"CurrentVersion\":\"") + LC_VERSION +
                         QStringLiteral("\"}");
    return json.toUtf8();
}

bool UpdateChecker::check()
{
    if (!m_url.isValid() || m_url.host().endsWith(QLatin1String(".invalid"), Qt::CaseInsensitive))
        return false;
    QNetworkRequest request(m_url);
    request.setRawHeader("Content-Type", "application/json");
    request.setTransferTimeout(TIMEOUT_MS);
    QNetworkReply* reply = m_manager->post(request, requestBody());
    reply->setReadBufferSize(UpdateReply::MAX_BYTES * 4); // the socket is not read ahead of us
    m_replies.insert(reply, UpdateReply());
    connect(reply, &QIODevice::readyRead, this, [this, reply] { takeBody(reply); });
    return true;
}

// Only what the reply's record can hold is read; the rest of an oversized reply stays in the
// (bounded) read buffer until the connection is dropped.
void UpdateChecker::takeBody(QNetworkReply* reply)
{
    UpdateReply& record = m_replies[reply];
    while (reply->bytesAvailable() > 0 && !record.gaveUp()) {
        if (!record.append(reply->read(record.room()))) {
            reply->abort(); // finished() follows with OperationCanceledError
            return;
        }
    }
}

// The verdict on a finished reply: its status and body (an error, refused, dropped or timed out,
// or given up for its size, says nothing).
void UpdateChecker::handleNetworkData(QNetworkReply* reply)
{
    takeBody(reply);
    const UpdateReply record = m_replies.take(reply);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool failed = reply->error() != QNetworkReply::NoError;
    reply->deleteLater();
    if (record.isNewVersion(status, failed))
        emit updateAvailable();
}

QString UpdateChecker::updateMessageTitle()
{
    return tr("New update available!");
}

QString UpdateChecker::updateMessageText()
{
    const QString page = downloadUrl().toString().toHtmlEscaped();
    return tr("There is a new update. Download it on: ") + QStringLiteral("<a href=\"") + page +
           QStringLiteral("\">") + page + QStringLiteral("</a>");
}

#include "moc_updatechecker.cpp"
