#pragma once
// What strativa-cli print tells while it runs: each event of the run as a line of text or, with
// --json, as one JSON object per line on stdout (flushed at once, so a script follows it live);
// the reason of a failure also on stderr.

#include "printing/printevent.h"

#include <QString>

namespace Cli {

class PrintOutput
{
public:
    explicit PrintOutput(bool json) : m_json(json) {}

    void show(const PrintEvent& event);
    // A failure: stderr, and an "error" event with --json.
    void fail(const QString& reason);
    // Text only (nothing with --json): a note for a person on stdout.
    void note(const QString& text);
    // A JSON object or a line of text, whichever the output is.
    void print(const QJsonObject& object, const QString& text);

private:
    bool m_json;
};

} // namespace Cli
