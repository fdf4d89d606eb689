#pragma once
// The steps of a resume that need no window, shared by the window and strativa-cli: bringing the
// board to where a resume starts (connected, at its end stops, the journaled print area accepted)
// and the phase observer that keeps the journal while a print runs. Plain functions.
//
// GUI thread (the Printer's thread): the waits process events, so the Printer's answer slots run.

#include "printing/printthread.h"

#include <QString>

#include <atomic>
#include <functional>

class Printer;
class PrintJournal;
class QObject;

namespace PrintResume {

// Connects the printer (the handshake, the motor board), sends the carriage and the projector to
// their end stops as at connection, and has the board accept `areaCommand` (a CMD_PRINT_AREA_*
// byte), waiting up to timeoutMs for each of the two answers. False with why in `error`.
bool prepareBoard(Printer& printer, const QByteArray& areaCommand, int timeoutMs, QString& error);

// Keeps `journal` at `path` from the print loop's thread: each phase is noted with the board's
// acknowledged height and the file rewritten atomically. `written` (may be empty) is called in
// the loop's thread after each write with its duration (µs) and an error text (empty when
// written). The journal and the printer must outlive the print.
PrintThread::PhaseObserver journalKeeper(PrintJournal* journal, const Printer* printer,
                                         const QString& path,
                                         std::function<void(qint64 us, QString error)> written);

// journalKeeper that says a failed write once: the first failure after `failed` was cleared hands
// "The print journal cannot be written (...): ..." to `report`, queued to `context`'s thread.
// `failed` and `context` must outlive the print.
PrintThread::PhaseObserver reportingJournalKeeper(PrintJournal* journal, const Printer* printer,
                                                  const QString& path, std::atomic<bool>* failed,
                                                  QObject* context,
                                                  std::function<void(const QString& text)> report);

// The factor for the exposure of the layer a resume exposes again: "resume_exposure_factor" of
// the settings file's PrintSettings, 1.0 when unset or outside 0.1 to 4.
double exposureFactor(const QString& settingsPath);

// The log entries of a resume: "Print interrupted at ...", "Print resumed at layer k of N ...".
QString interruptionEntry(const PrintJournal& journal);
QString resumeEntry(const PrintJournal& journal, int replayedHeightSteps);
// The carriage height (tenths of a µm from the end stops) the replay brings the carriage to
// before `frame` is exposed: the 13 start lifts less the layer steps of the frames before it;
// beyond the last frame, the height after the last step.
int replayedHeight(const PrintJournal& journal);

} // namespace PrintResume
