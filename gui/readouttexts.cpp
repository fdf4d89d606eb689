/*
 * Carries the texts of labels, buttons and table titles across a change of the interface language.
 * remember() has to run while the old translations are still installed: it compares the shown
 * texts with the translated known ones and notes the untranslated sources. restore() runs once the
 * new translations are in place and translates those sources again, while an unknown label or
 * button text is put back unchanged. The notes are dynamic properties of the widgets themselves,
 * so a later remember() replaces those of an earlier one.
 */
#include "gui/readouttexts.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QTableWidget>
#include <QVariant>

namespace ReadOutTexts {

namespace {

// Dynamic properties of a read-out across a switch of language.
const char* const SOURCE_PROPERTY = "strativaSourceText";        // the known text's source
const char* const ARGUMENTS_PROPERTY = "strativaPatternNumbers"; // the numbers of a pattern
const char* const KEPT_PROPERTY = "strativaKeptText";            // else the value, kept as it is

// The texts of the form and of the page handlers that the read-outs show.
const char* const KNOWN_TEXTS[] = {
    QT_TRANSLATE_NOOP("MainWindow", "Bed Configuration"),
    QT_TRANSLATE_NOOP("MainWindow", "Bed configuration"),
    QT_TRANSLATE_NOOP("MainWindow", "frame 0 of 0"),
    QT_TRANSLATE_NOOP("MainWindow", "OFFLINE"),
    QT_TRANSLATE_NOOP("MainWindow", "ONLINE"),
    QT_TRANSLATE_NOOP("MainWindow", "CONNECTED"),
    QT_TRANSLATE_NOOP("MainWindow", "READY TO CALIBRATE"),
    QT_TRANSLATE_NOOP("MainWindow", "READY TO PRINT"),
    QT_TRANSLATE_NOOP("MainWindow", "Pause"),
    QT_TRANSLATE_NOOP("MainWindow", "Resume"),
    QT_TRANSLATE_NOOP("MainWindow", "Extract"),
    QT_TRANSLATE_NOOP("MainWindow", "Reposition"),
    QT_TRANSLATE_NOOP("MainWindow", "Show Advanced Settings"),
    QT_TRANSLATE_NOOP("MainWindow", "Show advanced settings"),
    QT_TRANSLATE_NOOP("MainWindow", "Hide advanced settings"),
};

// Texts with numbers in them: the numbers are kept, the words translated.
const char* const KNOWN_PATTERNS[] = {
    QT_TRANSLATE_NOOP("MainWindow", "frame %1 of %2"),
};

// The column titles of the frame-time table.
const char* const TABLE_TITLES[] = {
    QT_TRANSLATE_NOOP("MainWindow", "Start Layer (Incl.)"),
    QT_TRANSLATE_NOOP("MainWindow", "End Layer (Incl.)"),
    QT_TRANSLATE_NOOP("MainWindow", "Frame Time (ms)"),
};

// A source that has no translation comes back as it is, so the comparisons also work in the source
// language.
QString translated(const char* source)
{
    return QCoreApplication::translate(CONTEXT, source);
}

// A widget that is neither a label nor a button yields an empty string, and setTextOf leaves such
// a widget alone.
QString textOf(const QWidget* w)
{
    if (const auto* label = qobject_cast<const QLabel*>(w))
        return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(w))
        return button->text();
    return QString();
}

void setTextOf(QWidget* w, const QString& text)
{
    if (auto* label = qobject_cast<QLabel*>(w))
        label->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(w))
        button->setText(text);
}

void rememberOne(QWidget* w)
{
    const QString text = textOf(w);
    // Setting an invalid QVariant removes a dynamic property. Otherwise restoreOne would find the
    // source of an earlier switch and prefer it to the text kept now.
    w->setProperty(SOURCE_PROPERTY, QVariant());
    w->setProperty(ARGUMENTS_PROPERTY, QVariant());
    w->setProperty(KEPT_PROPERTY, text);
    // Whole texts are tried before patterns, and the first match wins, so two sources with the
    // same translation are both noted as the earlier one.
    for (const char* source : KNOWN_TEXTS) {
        if (text == translated(source)) {
            w->setProperty(SOURCE_PROPERTY, QString::fromLatin1(source));
            return;
        }
    }
    for (const char* pattern : KNOWN_PATTERNS) {
        const QStringList numbers = patternArguments(translated(pattern), text);
        if (!numbers.isEmpty()) {
            w->setProperty(SOURCE_PROPERTY, QString::fromLatin1(pattern));
            w->setProperty(ARGUMENTS_PROPERTY, numbers);
            return;
        }
    }
}

void restoreOne(QWidget* w)
{
    const QVariant source = w->property(SOURCE_PROPERTY);
    if (source.isValid()) {
        QString text = translated(source.toString().toLatin1().constData());
        // arg() fills the lowest-numbered placeholder left, so the list must run from %1 upwards,
        // as patternArguments returns it. The new translation may place the numbers in another
        // order.
        for (const QString& number : w->property(ARGUMENTS_PROPERTY).toStringList())
            text = text.arg(number);
        setTextOf(w, text);
        return;
    }
    const QVariant kept = w->property(KEPT_PROPERTY);
    if (kept.isValid()) // nothing noted: the window had not switched (the form's own values)
        setTextOf(w, kept.toString());
}

} // namespace

void remember(const QList<QWidget*>& readOuts, QTableWidget* table)
{
    for (QWidget* w : readOuts)
        rememberOne(w);
    QStringList titles; // one per column; empty for a title that is none of the known
    for (int column = 0; column < table->columnCount(); ++column) {
        const QTableWidgetItem* item = table->horizontalHeaderItem(column);
        QString found;
        for (const char* source : TABLE_TITLES) {
            if (item && item->text() == translated(source))
                found = QString::fromLatin1(source);
        }
        titles << found;
    }
    // For the table this property holds a list with one entry per column, not a single source as
    // on the labels and buttons.
    table->setProperty(SOURCE_PROPERTY, titles);
}

void restore(const QList<QWidget*>& readOuts, QTableWidget* table)
{
    for (QWidget* w : readOuts)
        restoreOne(w);
    const QStringList titles = table->property(SOURCE_PROPERTY).toStringList();
    // Both limits are needed: the table may have fewer columns than were noted, and without an
    // earlier remember() the list is empty and no title is touched.
    for (int column = 0; column < titles.size() && column < table->columnCount(); ++column) {
        QTableWidgetItem* item = table->horizontalHeaderItem(column);
        if (item && !titles[column].isEmpty())
            item->setText(translated(titles[column].toLatin1().constData()));
    }
}

// Returns the numbers in `text` in the order %1, %2 and so on, or an empty list when the text does
// not fit the pattern. A pattern without placeholders also gives an empty list, so callers read
// empty as "no match".
QStringList patternArguments(const QString& pattern, const QString& text)
{
    static const QRegularExpression placeholder(QStringLiteral("%(\\d)"));
    QList<int> order; // the placeholders' numbers as they appear in the pattern
    for (auto it = placeholder.globalMatch(pattern); it.hasNext();)
        order << it.next().captured(1).toInt();
    if (order.isEmpty())
        return {};
    QString expression = QRegularExpression::escape(pattern);
    // escape() has put a backslash before each percent sign, so the search includes it. "frame %1
    // of %2" becomes an expression with two number groups, and "frame 3 of 120" yields 3 and 120.
    for (int number : order)
        expression.replace(QStringLiteral("\\%%1").arg(number), QStringLiteral("(-?\\d+)"));
    const QRegularExpressionMatch match =
        QRegularExpression(QRegularExpression::anchoredPattern(expression)).match(text);
    if (!match.hasMatch())
        return {};
    QStringList numbers;
    for (int number = 1; number <= order.size(); ++number) {
        // Groups are counted by position, placeholders by number. For a translation "%2 / %1" the
        // order is 2, 1, so "120 / 3" gives %1 the second group and the result is 3, 120. A
        // repeated placeholder, as in "%1 %1", leaves %2 unfound and is rejected.
        const int at = order.indexOf(number);
        if (at < 0) // %1 %3 without %2: not a pattern this can fill
            return {};
        numbers << match.captured(at + 1);
    }
    return numbers;
}

} // namespace ReadOutTexts
