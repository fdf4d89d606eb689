#pragma once
// The slicing run's progress dialog: label "Slicing...", button "Abort", range 0 to 100, no parent.
// While the run is busy it also holds the wait cursor on the override stack (pushed once, popped
// when the run stops or the dialog goes). One per run, made just before engage(): a
// QProgressDialog shows itself once its minimum duration (4 s) after construction has passed.
// GUI thread only; needs a QApplication.

#include "slicer/sliceprogress.h"

#include <QProgressDialog>

class DialogSliceProgress : public SliceProgress
{
public:
    DialogSliceProgress(); // the run's own texts, "Slicing..." and "Abort"
    DialogSliceProgress(const QString& label, const QString& cancelText);
    ~DialogSliceProgress() override;
    void begin(int expectedLayers) override;
    void setProgress(int done, int expectedLayers, int percent) override;
    bool wasCancelled() const override;
    void end(int layers) override;
    void setBusy(bool busy) override;
    QProgressDialog* dialog() { return &m_dialog; }

private:
    QProgressDialog m_dialog;
    bool m_cursorPushed = false; // the wait cursor is on the override stack
};
