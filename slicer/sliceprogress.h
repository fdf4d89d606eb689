#pragma once
// Where a slicing run reports its progress and learns that the user wants to stop. The GUI's is
// the progress dialog with its Abort button; the command line's is a terminal bar with Ctrl-C.
// Called on the thread of the run, once per layer.

class SliceProgress
{
public:
    virtual ~SliceProgress() = default;
    // Before the first layer; expectedLayers may be 0.
    virtual void begin(int expectedLayers) = 0;
    // Before cutting layer number done + 1; percent = done × 100 ÷ expected (0 when expected is 0).
    virtual void setProgress(int done, int expectedLayers, int percent) = 0;
    virtual bool wasCancelled() const = 0;
    // After the last layer of a run that was not cancelled; layers = layers written.
    virtual void end(int layers) = 0;
    // True from the start of a run (before the model is checked) until it stops, whatever the
    // outcome; may be told the same state twice. The window's sink shows the wait cursor.
    virtual void setBusy(bool busy) { static_cast<void>(busy); }
};
