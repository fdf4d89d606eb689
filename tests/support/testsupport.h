#pragma once
// Helpers shared by the test programs: resources, model paths, answering modal boxes.

#include <QMessageBox>
#include <QString>

namespace TestSupport {

// A long table of rows built as several programs that ctest runs side by side (tests.cmake
// defines STRATIVA_TEST_PART=k for part k): true when rows of `part` belong to this program,
// always when the program is built whole (no part given).
#ifndef STRATIVA_TEST_PART
#define STRATIVA_TEST_PART 0
#endif
inline bool inPart(int part)
{
    return STRATIVA_TEST_PART == 0 || STRATIVA_TEST_PART == part;
}

// Registers the two built-in resource collections of the core library (call once, first).
void initResources();

// Path of a model in the shared models folder (cube20.stl, gear.stl, ...).
QString modelPath(const QString& fileName);

// True when the shared models folder holds the file.
bool haveModel(const QString& fileName);

// Starts a 10 ms polling timer that waits for the next modal QMessageBox and clicks `button` on
// it. Gives up after `timeoutMs`.
void answerNextMessageBox(QMessageBox::StandardButton button, int timeoutMs = 10000);

} // namespace TestSupport
