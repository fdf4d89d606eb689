#pragma once
// strativa-cli print and the journal of an interrupted print (printing/printjournal.h): the
// refusal of a new print while one exists, --discard, and the job of --resume made from the
// journal (its settings, its print area and calibration) rather than from the options. Before
// any board or screen; after loadPrintSettings() (the journal lies beside printing.log).

#include "cli/printjob.h"

#include <QString>

class PrintJournal;

namespace Cli {

class PrintOutput;

// Why a new print is refused while a journal exists (what it holds, how to resume or discard
// it); empty when there is none.
QString journalRefusal();

// --discard: removes the journal, saying what it held; the exit code (0, or 1 when it stays).
int discardJournal(PrintOutput& output);

// --resume PACKAGE: reads and checks the journal (readable, undamaged, of this package, the
// package unchanged, its print area known) into `journal` and makes the job of its settings,
// with the journaled calibration set on its print area. False with the reason; nothing moved.
bool prepareResumeJob(const PrintOptions& o, PrintJournal& journal, PrintJob& job, QString& error);

} // namespace Cli
