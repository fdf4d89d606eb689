#include "printing/printcontrols.h"

#include <QCoreApplication>

namespace PrintControls {

Enabled enabledIn(RunState state)
{
    Enabled e;
    switch (state) {
    case RunState::Idle:
        e.boardAndProjector = e.packageAndSlice = e.start = e.table = true;
        break;
    case RunState::Printing:
        e.pauseResume = e.abort = true;
        break;
    case RunState::Paused:
        e.pauseResume = e.extractReposition = e.abort = e.table = true;
        break;
    case RunState::LiftedOut:
        // Resuming is impossible while the object is out of the resin.
        e.extractReposition = e.abort = e.table = true;
        break;
    case RunState::LiftingOut:
    case RunState::Lowering:
        e.abort = true;
        break;
    case RunState::Aborting:
        break;
    }
    return e;
}

static QString tr(const char* text)
{
    return QCoreApplication::translate("PrintControls", text);
}

QString stateText(RunState state, int layer, int layers, int step, int steps)
{
    switch (state) {
    case RunState::Idle:
        return tr("idle");
    case RunState::Printing:
        return tr("printing layer %1 of %2").arg(layer).arg(layers);
    case RunState::Paused:
        return tr("paused");
    case RunState::LiftingOut:
        return tr("lifting out (%1 of %2)").arg(step).arg(steps);
    case RunState::LiftedOut:
        return tr("lifted out");
    case RunState::Lowering:
        return tr("lowering (%1 of %2)").arg(step).arg(steps);
    case RunState::Aborting:
        return tr("aborting");
    }
    return QString();
}

QString heightText(bool known, int zTenthsUm)
{
    if (!known)
        return tr("Z unknown");
    return tr("Z %1 mm").arg(QString::number(zTenthsUm / 10000.0, 'f', 2));
}

} // namespace PrintControls
