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
    m_manager->post(request, requestBody());
    return true;
}

bool UpdateChecker::isNewVersionReply(const QByteArray& body)
{
    QByteArray text = body;
    const int nul = text.indexOf('\0');
    if (nul >= 0)
        text.truncate(nul);
    return QString::fromUtf8(text.simplified()) == QLatin1String("NEW");
}

// Any reply counts by its body alone; an error (refused, dropped, timed out) has none that says
// "NEW" and so changes nothing.
void UpdateChecker::handleNetworkData(QNetworkReply* reply)
{
    const QByteArray body = reply->readAll();
    reply->deleteLater();
    if (isNewVersionReply(body))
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
