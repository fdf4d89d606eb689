#pragma once
// One window per user: the first start listens on a local socket in the user's runtime folder
// ($XDG_RUNTIME_DIR, private to the user); a later start hands its model path to it over that
// socket and ends. The running window answers each request with an empty line (taken) or one
// line giving the reason it refuses (a print is running, say). GUI thread only; the listening
// side answers from the event loop.

#include <QObject>
#include <QString>

#include <functional>

class QLocalServer;
class QLocalSocket;

class SingleInstance : public QObject
{
    Q_OBJECT
public:
    // The answer to a request: empty to take it, otherwise the reason it is refused.
    using Handler = std::function<QString(const QString& modelPath)>;

    explicit SingleInstance(QObject* parent = nullptr);
    ~SingleInstance() override;

    // The socket's path: "strativa.socket" in the user's runtime folder (the temporary folder
    // when there is none, named after the user).
    static QString socketPath();

    enum class HandOver
    {
        NoneRunning, // no window listens: this start is the first
        Taken,       // the running window takes the model (an empty path only raises it)
        Refused      // the running window refuses; `reason` says why
    };
    // Sends `modelPath` (absolute, or empty) to the running window and waits at most timeoutMs
    // for its answer. A socket left behind by a program that ended counts as none running.
    static HandOver handOver(const QString& modelPath, QString* reason, int timeoutMs = 3000);

    // Starts listening, replacing a socket left behind; false with the reason when it cannot.
    bool listen(const Handler& handler, QString* error = nullptr);
    bool isListening() const;

private:
    void onConnection();
    void onReadable(QLocalSocket* socket);

    QLocalServer* m_server = nullptr;
    Handler m_handler;
};
