#include "remote/remotestatus.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

QByteArray remoteStatusJson(const RemoteStatus& s, bool controlAllowed)
{
    QJsonObject o;
    o.insert(QStringLiteral("state"), s.state);
    o.insert(QStringLiteral("package"), s.package);
    o.insert(QStringLiteral("layer"), s.layer);
    o.insert(QStringLiteral("layers"), s.layers);
    o.insert(QStringLiteral("height"), s.height);
    o.insert(QStringLiteral("elapsedMs"), double(s.elapsedMs));
    o.insert(QStringLiteral("remainingMs"), double(s.remainingMs));
    o.insert(QStringLiteral("finish"),
             s.finish.isValid()
                 ? s.finish.toOffsetFromUtc(s.finish.offsetFromUtc()).toString(Qt::ISODate)
                 : QString());
    o.insert(QStringLiteral("log"), QJsonArray::fromStringList(s.log));
    o.insert(QStringLiteral("canPause"), controlAllowed && s.canPause);
    o.insert(QStringLiteral("canResume"), controlAllowed && s.canResume);
    o.insert(QStringLiteral("canAbort"), controlAllowed && s.canAbort);
    o.insert(QStringLiteral("control"), controlAllowed);
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}
