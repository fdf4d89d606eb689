#include "printer/printtimings.h"

#include "settings/settingsfile.h"
#include "settings/settingsglobals.h"

#include <QMutex>
#include <QMutexLocker>

namespace {
QMutex& timingsLock()
{
    static QMutex lock;
    return lock;
}

PrintTimings& timings()
{
    static PrintTimings value;
    return value;
}

// One key of settings.ini and the range a board may sensibly need (ms).
struct TimingKey
{
    const char* key;
    int PrintTimings::*member;
    int min;
    int max;
};

// The lower bounds keep the program working at all: an answer needs more than the serial
// thread's 10 ms collection slices, a movement more than a board's quickest step, and the paused
// loop must not spin. The upper ones are far beyond any board's need, so a typing error (a value
// in µs) is refused instead of freezing a print for hours.
constexpr TimingKey KEYS[] = {
    {"answer_timeout_ms", &PrintTimings::answerTimeoutMs, 50, 10000},
    {"movement_timeout_ms", &PrintTimings::movementTimeoutMs, 100, 120000},
    {"lift_gap_ms", &PrintTimings::liftGapMs, 0, 5000},
    {"pause_check_ms", &PrintTimings::pauseCheckMs, 10, 10000},
    {"release_wait_ms", &PrintTimings::releaseWaitMs, 0, 10000},
    {"port_settle_ms", &PrintTimings::portSettleMs, 0, 10000},
};
} // namespace

PrintTimings PrintTimings::current()
{
    QMutexLocker lock(&timingsLock());
    return timings();
}

void PrintTimings::setCurrent(const PrintTimings& value)
{
    QMutexLocker lock(&timingsLock());
    timings() = value;
}

bool PrintTimings::fromSettings(const QString& path, PrintTimings& value, QString& error)
{
    PrintTimings read = value;
    QString unreadable;
    if (!SettingsFile::isReadable(path, unreadable))
        return true; // as every other setting: what there was (the store says why)
    for (const TimingKey& k : KEYS) {
        const QVariant stored =
            SettingsFile::readParameter(path, QString::fromLatin1(k.key), SETTINGS_PRINTER_SECTION);
        if (!stored.isValid())
            continue;
        // A value with a comma comes back as a list.
        const QString text = stored.type() == QVariant::StringList
                                 ? stored.toStringList().join(QStringLiteral(", "))
                                 : stored.toString();
        bool number = false;
        const int ms = text.trimmed().toInt(&number);
        if (!number || ms < k.min || ms > k.max) {
            error = QStringLiteral("settings.ini: %1=%2 in [%3] is not a whole number of ms from "
                                   "%4 to %5")
                        .arg(QString::fromLatin1(k.key), text, SETTINGS_PRINTER_SECTION)
                        .arg(k.min)
                        .arg(k.max);
            return false;
        }
        read.*k.member = ms;
    }
    value = read;
    return true;
}
