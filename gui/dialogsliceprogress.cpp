#include "gui/dialogsliceprogress.h"

#include <QCoreApplication>
#include <QGuiApplication>

DialogSliceProgress::DialogSliceProgress()
    : DialogSliceProgress(QCoreApplication::translate("Slicer", "Slicing..."),
                          QCoreApplication::translate("Slicer", "Abort"))
{
}

DialogSliceProgress::DialogSliceProgress(const QString& label, const QString& cancelText)
    : m_dialog(label, cancelText, 0, 100)
{
}

DialogSliceProgress::~DialogSliceProgress()
{
    setBusy(false);
}

void DialogSliceProgress::begin(int) {}

void DialogSliceProgress::setProgress(int, int, int percent)
{
    m_dialog.setValue(percent);
}

bool DialogSliceProgress::wasCancelled() const
{
    return m_dialog.wasCanceled();
}

void DialogSliceProgress::end(int)
{
    m_dialog.close();
}

// Pushed once per run and popped again at its end, so that afterwards every widget shows its own
// cursor (the arrow) rather than an override left on the stack.
void DialogSliceProgress::setBusy(bool busy)
{
    if (busy && !m_cursorPushed) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        m_cursorPushed = true;
    } else if (!busy && m_cursorPushed) {
        QGuiApplication::restoreOverrideCursor();
        m_cursorPushed = false;
    }
}
