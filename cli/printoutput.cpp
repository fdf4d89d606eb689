#include "cli/printoutput.h"

#include <QJsonDocument>

#include <cstdio>

namespace Cli {

namespace {
void writeLine(FILE* stream, const QByteArray& line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}
} // namespace

void PrintOutput::show(const PrintEvent& event)
{
    // One line per layer on a terminal; the exposure's end only in the JSON stream.
    if (!m_json && event.kind == PrintEvent::Kind::ExposureDone)
        return;
    print(event.toJson(), event.toText());
}

void PrintOutput::fail(const QString& reason)
{
    writeLine(stderr, "strativa-cli print: " + reason.toLocal8Bit());
    if (m_json) {
        PrintEvent e;
        e.kind = PrintEvent::Kind::Error;
        e.text = reason;
        print(e.toJson(), QString());
    }
}

void PrintOutput::note(const QString& text)
{
    if (!m_json)
        writeLine(stdout, text.toLocal8Bit());
}

void PrintOutput::print(const QJsonObject& object, const QString& text)
{
    if (m_json)
        writeLine(stdout, QJsonDocument(object).toJson(QJsonDocument::Compact));
    else
        writeLine(stdout, text.toLocal8Bit());
}

} // namespace Cli
