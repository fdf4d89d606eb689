#pragma once
// What the main window's read-outs show, kept across a change of language. A form's
// retranslation sets every text back to the form's value; the read-outs (sizes, names, counters,
// times, the printer's state, the toggling buttons) show values of the moment instead. Before the
// translation is switched, remember() notes for each one the source of the known text it shows
// (or the numbers of a known pattern, or else its plain value); after the retranslation,
// restore() sets the same text again in the new language. GUI thread only.

#include <QList>
#include <QString>
#include <QStringList>

class QTableWidget;
class QWidget;

namespace ReadOutTexts {

// Texts are translated in this context (the main window's).
constexpr const char* CONTEXT = "MainWindow";

// With the old translation still installed.
void remember(const QList<QWidget*>& readOuts, QTableWidget* table);
// After the form has been retranslated; what remember() noted stays for a second language
// change of the same switch (the old translation's removal and the new one's installation).
void restore(const QList<QWidget*>& readOuts, QTableWidget* table);

// The numbers that fill the placeholders %1, %2, ... of the (translated) pattern in text, in the
// order of the placeholders' numbers; empty when text is not made from the pattern.
QStringList patternArguments(const QString& pattern, const QString& text);

} // namespace ReadOutTexts
