#pragma once
// The slicing run's progress dialog: label "Slicing...", button "Abort", range 0 to 100, no parent.
// GUI thread only; needs a QApplication.

#include "slicer/sliceprogress.h"

#include <QProgressDialog>

class DialogSliceProgress : public SliceProgress
{
public:
    DialogSliceProgress(const QString& label, const QString& cancelText);
    void begin(int expectedLayers) override;
    void setProgress(int done, int expectedLayers, int percent) override;
    bool wasCancelled() const override;
    void end(int layers) override;
    QProgressDialog* dialog() { return &m_dialog; }

private:
    QProgressDialog m_dialog;
};
