/*
 * Shows slicing progress in a QProgressDialog it owns, passing on the percentage alone and
 * reporting the dialog's cancel state back to the caller.
 */
#include "slicer/dialogsliceprogress.h"

DialogSliceProgress::DialogSliceProgress(const QString& label, const QString& cancelText)
    : m_dialog(label, cancelText, 0, 100)
{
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
