#pragma once
// Asks the maker's update service once whether a newer version exists: an HTTP POST of a small
// JSON object; a plain-text reply "NEW" with HTTP status 200 means yes. Asynchronous: check()
// returns at once and a failed, refused, slow or oversized reply changes nothing: at most
// UpdateReply::MAX_BYTES of a body are kept, a longer one is dropped at once. Main thread.

#include "app/updatereply.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

class UpdateChecker : public QObject
{
    Q_OBJECT
public:
    // Asks the address configured at build time (STRATIVA_UPDATE_URL).
    explicit UpdateChecker(QObject* parent = nullptr);
    UpdateChecker(const QUrl& url, QObject* parent = nullptr);

    // Posts the request; false when none was sent (an address under the reserved ".invalid"
    // domain, which can never be reached, or an invalid URL).
    bool check();

    QUrl url() const { return m_url; }
    static QUrl defaultUrl();
    static QUrl downloadUrl(); // the page named in the update message (STRATIVA_DOWNLOAD_URL)
    // {"Pelorin":"<LC_NAME>","CurrentVersion":"<LC_VERSION>"}, UTF-8, no blanks.
    static QByteArray requestBody();

    // The update message (shown by the window, gui/updatemessage.h): rich text naming the
    // download page.
    static QString updateMessageTitle();
    static QString updateMessageText();

    static constexpr int TIMEOUT_MS = 15000; // a slow server is dropped after this

signals:
    void updateAvailable();

private slots:
    void handleNetworkData(QNetworkReply* reply);

private:
    void takeBody(QNetworkReply* reply);

    QHash<QNetworkReply*, UpdateReply> m_replies; // the requests under way
    QUrl m_url;
    QNetworkAccessManager* m_manager; // child of the checker's parent (or of the checker)
};
