#pragma once
// The slicer's and the package reader's error texts as a user reads them: the program's own
// function signatures ("bool Slicer::slice(QString &)") go, and so does advice to check the
// permissions of a folder that does not exist (the nearest folder that does is named instead).
// The full text goes to the program's diagnostic output; the box shows this one.

#include <QString>

namespace UserErrorText {

QString plain(const QString& error);

} // namespace UserErrorText
