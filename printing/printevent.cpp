#include "printing/printevent.h"

#include "printing/printcontrols.h"
#include "printing/printruncontrol.h"

#include <QJsonValue>

QString PrintEvent::kindName(Kind kind)
{
    switch (kind) {
    case Kind::Connected:
        return QStringLiteral("connected");
    case Kind::Calibrated:
        return QStringLiteral("calibrated");
    case Kind::Started:
        return QStringLiteral("started");
    case Kind::LayerStarted:
        return QStringLiteral("layer");
    case Kind::ExposureDone:
        return QStringLiteral("exposed");
    case Kind::Paused:
        return QStringLiteral("paused");
    case Kind::Resumed:
        return QStringLiteral("resumed");
    case Kind::Finished:
        return QStringLiteral("finished");
    case Kind::Aborted:
        return QStringLiteral("aborted");
    case Kind::Error:
        return QStringLiteral("error");
    }
    return QString();
}

QDateTime PrintEvent::expectedFinish() const
{
    return remainingMs < 0 ? QDateTime() : at.addMSecs(remainingMs);
}

namespace {
bool hasLayer(PrintEvent::Kind k)
{
    using Kind = PrintEvent::Kind;
    return k == Kind::Started || k == Kind::LayerStarted || k == Kind::ExposureDone ||
           k == Kind::Paused || k == Kind::Resumed || k == Kind::Finished || k == Kind::Aborted;
}

bool isEnd(PrintEvent::Kind k)
{
    return k == PrintEvent::Kind::Finished || k == PrintEvent::Kind::Aborted;
}
} // namespace

QJsonObject PrintEvent::toJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("event"), kindName(kind));
    o.insert(QStringLiteral("time"), at.toString(Qt::ISODateWithMs));
    if (hasLayer(kind)) {
        o.insert(QStringLiteral("layer"), layer);
        o.insert(QStringLiteral("layers"), layers);
        o.insert(QStringLiteral("z_mm"),
                 heightKnown ? QJsonValue(zTenthsUm / 10000.0) : QJsonValue(QJsonValue::Null));
    }
    if (elapsedMs >= 0)
        o.insert(QStringLiteral("elapsed_ms"), elapsedMs);
    if (remainingMs >= 0) {
        o.insert(QStringLiteral("remaining_ms"), remainingMs);
        o.insert(QStringLiteral("expected_finish"), expectedFinish().toString(Qt::ISODate));
    }
    if (isEnd(kind))
        o.insert(QStringLiteral("projector"), lit ? QStringLiteral("lit") : QStringLiteral("dark"));
    if (!text.isEmpty())
        o.insert(QStringLiteral("message"), text);
    return o;
}

QString PrintEvent::toText() const
{
    const QString z = PrintControls::heightText(heightKnown, zTenthsUm);
    const QString layerWords = layer == 0 ? QStringLiteral("base layer of %1").arg(layers)
                                          : QStringLiteral("layer %1 of %2").arg(layer).arg(layers);
    QString line;
    switch (kind) {
    case Kind::Connected:
        return QStringLiteral("connected: ") + text;
    case Kind::Calibrated:
        return QStringLiteral("print area accepted: ") + text;
    case Kind::Started:
        line = QStringLiteral("printing %1 layers").arg(layers);
        break;
    case Kind::LayerStarted:
        line = layerWords + QStringLiteral(", ") + z;
        break;
    case Kind::ExposureDone:
        return layerWords + QStringLiteral(" exposed");
    case Kind::Paused:
        line = QStringLiteral("paused at ") + layerWords + QStringLiteral(", ") + z;
        break;
    case Kind::Resumed:
        line = QStringLiteral("resumed at ") + layerWords;
        break;
    case Kind::Finished:
        line = QStringLiteral("finished, ") + z;
        break;
    case Kind::Aborted:
        line = QStringLiteral("aborted at ") + layerWords + QStringLiteral(", ") + z +
               (lit ? QStringLiteral(", the projector still lit") : QString());
        break;
    case Kind::Error:
        return QStringLiteral("error: ") + text;
    }
    if (elapsedMs >= 0)
        line += QStringLiteral(", elapsed ") + PrintRunControl::formatTime(elapsedMs);
    if (remainingMs >= 0)
        line += QStringLiteral(", remaining ") + PrintRunControl::formatTime(remainingMs) +
                QStringLiteral(", finish at ") +
                expectedFinish().toString(QStringLiteral("HH:mm:ss"));
    if (!text.isEmpty())
        line += QStringLiteral(": ") + text;
    return line;
}
