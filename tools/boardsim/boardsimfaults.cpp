// The names of the board's bytes (commands and answers) and the fault descriptions the
// simulator takes from its command line and from tests ("noanswer:CMD_SEND_ACK").

#include "tools/boardsim/boardsimulator.h"

#include "printer/commands.h"

#include <QRegularExpression>

#include <vector>

namespace {

struct NamedByte
{
    const QByteArray* value;
    const char* name;
};

#define SIM_NAMED(x)                                                                               \
    {                                                                                              \
        &(x), #x                                                                                   \
    }

// Commands first, in the order used for printing names (CMD_LEDS_OFF before CMD_LEDS_FDO, which
// has the same byte).
const std::vector<NamedByte>& commandNames()
{
    static const std::vector<NamedByte> names = {
        SIM_NAMED(CMD_SEND_ACK),
        SIM_NAMED(CMD_SEND_MDL),
        SIM_NAMED(CMD_MTR_150U),
        SIM_NAMED(CMD_MTR_150S),
        SIM_NAMED(CMD_MTR_150D),
        SIM_NAMED(CMD_MTR_075U),
        SIM_NAMED(CMD_MTR_075S),
        SIM_NAMED(CMD_MTR_075D),
        SIM_NAMED(CMD_MTR_037U),
        SIM_NAMED(CMD_MTR_037S),
        SIM_NAMED(CMD_MTR_037D),
        SIM_NAMED(CMD_MTR_ALL_DOWN_L),
        SIM_NAMED(CMD_MTR_ALL_DOWN_M),
        SIM_NAMED(CMD_MTR_ALL_DOWN_S),
        SIM_NAMED(CMD_MTR_ALL_UP_L),
        SIM_NAMED(CMD_MTR_ALL_UP_M),
        SIM_NAMED(CMD_MTR_ALL_UP_S),
        SIM_NAMED(CMD_MTR_RLSE),
        SIM_NAMED(CMD_ENABLE_MOTORBOARD),
        SIM_NAMED(CMD_LEDS_001),
        SIM_NAMED(CMD_LEDS_002),
        SIM_NAMED(CMD_LEDS_003),
        SIM_NAMED(CMD_LEDS_004),
        SIM_NAMED(CMD_LEDS_OFF),
        SIM_NAMED(CMD_LEDS_FDO),
        SIM_NAMED(CMD_LEDS_END),
        SIM_NAMED(CMD_PRJ_ON),
        SIM_NAMED(CMD_PRJ_OFF),
        SIM_NAMED(CMD_PRJ_SHOW),
        SIM_NAMED(CMD_PRJ_HIDE),
        SIM_NAMED(CMD_PRJ_STOP_SERVO),
        SIM_NAMED(CMD_PRJ_RESTART_SERVO),
        SIM_NAMED(CMD_ALL_END_STOP),
        SIM_NAMED(CMD_PRINT_AREA_01),
        SIM_NAMED(CMD_PRINT_AREA_02),
        SIM_NAMED(CMD_PRINT_AREA_03),
        SIM_NAMED(CMD_PRINT_AREA_04),
        SIM_NAMED(CMD_PRINT_AREA_XL),
        SIM_NAMED(CMD_PRINT_START),
        SIM_NAMED(CMD_PRINT_PAUSE),
        SIM_NAMED(CMD_PRINT_RESUME),
        SIM_NAMED(CMD_PRINT_FINISHED),
    };
    return names;
}

const std::vector<NamedByte>& answerNames()
{
    static const std::vector<NamedByte> names = {
        SIM_NAMED(ANS_RECV_ACK),    SIM_NAMED(ANS_RECV_MDL),     SIM_NAMED(ANS_RECV_EOS),
        SIM_NAMED(ANS_RECV_LED),    SIM_NAMED(ANS_ALL_END_STOP), SIM_NAMED(ANS_OK),
        SIM_NAMED(ANS_PRINT_ABORT), SIM_NAMED(ANS_PRINT_PAUSE),
    };
    return names;
}

#undef SIM_NAMED

// A byte given as 0x.., a decimal number, or a constant name (commands and answers).
bool parseByte(const QString& text, quint8* out)
{
    const QString t = text.trimmed();
    for (const auto* table : {&commandNames(), &answerNames()}) {
        for (const NamedByte& n : *table) {
            if (t == QLatin1String(n.name)) {
                *out = quint8(n.value->at(0));
                return true;
            }
        }
    }
    bool ok = false;
    const uint v = t.toUInt(&ok, 0); // base 0: 0x.. hexadecimal, otherwise decimal
    if (!ok || v > 0xFF)
        return false;
    *out = quint8(v);
    return true;
}

} // namespace

bool BoardSimulator::applyFault(const QString& spec, QString* error)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = QStringLiteral("bad fault \"%1\": %2").arg(spec, why);
        return false;
    };
    const QString kind = spec.section(QLatin1Char(':'), 0, 0).trimmed();
    const QString arg = spec.section(QLatin1Char(':'), 1);
    if (kind == QLatin1String("silent")) {
        setSilent(true);
        return true;
    }
    if (kind == QLatin1String("noise")) {
        quint8 byte = 0;
        bool ok = false;
        const int every = arg.section(QLatin1Char('/'), 1).toInt(&ok);
        if (!parseByte(arg.section(QLatin1Char('/'), 0, 0), &byte) || !ok || every < 1)
            return fail(QStringLiteral("expected BYTE/MS"));
        setNoise(byte, every);
        return true;
    }
    quint8 cmd = 0;
    const int sep = arg.indexOf(QRegularExpression(QStringLiteral("[=+]")));
    if (!parseByte(sep < 0 ? arg : arg.left(sep), &cmd))
        return fail(QStringLiteral("unknown command"));
    const QString value = sep < 0 ? QString() : arg.mid(sep + 1);
    if (kind == QLatin1String("noanswer") && sep < 0) {
        setNoAnswerTo(cmd);
    } else if (kind == QLatin1String("vanish") && sep < 0) {
        setVanishOn(cmd);
    } else if (kind == QLatin1String("wrong") && arg.at(sep) == QLatin1Char('=')) {
        quint8 wrong = 0;
        if (!parseByte(value, &wrong))
            return fail(QStringLiteral("bad byte"));
        setWrongAnswer(cmd, wrong);
    } else if (kind == QLatin1String("split") && arg.at(sep) == QLatin1Char('=')) {
        const QString hex = value.section(QLatin1Char('/'), 0, 0).trimmed();
        bool ok = false;
        const int gap = value.section(QLatin1Char('/'), 1).toInt(&ok);
        const QByteArray bytes = QByteArray::fromHex(hex.toLatin1());
        if (!ok || bytes.isEmpty() || bytes.size() * 2 != hex.size())
            return fail(QStringLiteral("expected HEXBYTES/GAPMS"));
        setSplitAnswer(cmd, bytes, gap);
    } else if (kind == QLatin1String("late") && arg.at(sep) == QLatin1Char('+')) {
        bool ok = false;
        const int ms = value.toInt(&ok);
        if (!ok)
            return fail(QStringLiteral("bad delay"));
        setLateAnswer(cmd, ms);
    } else {
        return fail(QStringLiteral("unknown fault"));
    }
    return true;
}

QString BoardSimulator::byteName(Direction direction, quint8 byte)
{
    const auto& table = direction == Direction::Received ? commandNames() : answerNames();
    for (const NamedByte& n : table) {
        if (quint8(n.value->at(0)) == byte)
            return QLatin1String(n.name);
    }
    return QStringLiteral("?");
}
