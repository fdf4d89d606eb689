#pragma once
// What the window offers in each state of a print run: one table, so that nothing that acts on
// the board or the projector (the calibration page, the jogs and their shortcuts, the print
// area, the grid, Reset Calibration, Scan/Connect, Slice, another package) is usable while a
// print runs or is paused, and the printing page offers only what its state allows. Plain
// functions; the main window applies them.

#include <QString>

namespace PrintControls {

enum class RunState
{
    Idle,
    Printing,
    Paused,
    LiftingOut, // Extract in progress
    LiftedOut,
    Lowering, // Reposition in progress
    Aborting
};

struct Enabled
{
    bool boardAndProjector = false; // the calibration page's controls, jogs, shortcuts
    bool packageAndSlice = false;   // Slice, loading another package, the layer test
    bool start = false;             // Start Printing and the exposure settings rows
    bool pauseResume = false;       // the Pause/Resume button
    bool extractReposition = false; // the Extract/Reposition button
    bool abort = false;
    bool table = false; // the exposure table and its buttons
};

Enabled enabledIn(RunState state);

// The state in words: "idle", "printing layer 3 of 10", "paused", "lifting out (4 of 17)",
// "lifted out", "lowering (2 of 17)", "aborting".
QString stateText(RunState state, int layer, int layers, int step, int steps);

// "Z 1.95 mm" for a height in tenths of a micrometre; "Z unknown" when not known.
QString heightText(bool known, int zTenthsUm);

} // namespace PrintControls
