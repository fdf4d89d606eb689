/*
 * Gives the board's commands and answers their byte values, once for the whole program. Printer
 * hands the commands to the serial thread and compares the replies with the answers byte for byte,
 * so a value changed here changes what is sent or what is accepted. The arrays are built at run
 * time during static initialisation, which is why their order against other units' tables matters.
 */
#include "printer/commands.h"

// Other translation units build tables from these constants during their own static
// initialisation (the print-area presets), so these are constructed first.
#if defined(__GNUC__)
#define STRATIVA_EARLY_INIT __attribute__((init_priority(200)))
#else
#define STRATIVA_EARLY_INIT
#endif

static QByteArray oneByte(unsigned char b)
{
    // The size-and-fill constructor keeps a zero byte as data: oneByte(0x00) has length 1, where a
    // C string would end at the zero and give an empty array. The cast keeps the bits, so 0xC8
    // stays 0xC8 even where char is signed.
    return QByteArray(1, char(b));
}

const QByteArray CMD_SEND_ACK STRATIVA_EARLY_INIT = oneByte(0x0A);
const QByteArray CMD_SEND_MDL STRATIVA_EARLY_INIT = oneByte(0x0C);
const QByteArray CMD_LEDS_FDO STRATIVA_EARLY_INIT = oneByte(0x42);
const QByteArray ANS_RECV_ACK STRATIVA_EARLY_INIT = oneByte(0x0B);
const QByteArray ANS_RECV_MDL STRATIVA_EARLY_INIT = oneByte(0x0D);
const QByteArray ANS_RECV_EOS STRATIVA_EARLY_INIT = oneByte(0xC8);
// One zero byte, so it never equals the empty answer that a time-out leaves.
const QByteArray ANS_RECV_LED STRATIVA_EARLY_INIT = oneByte(0x00);
// For a step of 1500, movementCommand picks 0x33 for up, 0x29 for plain down and 0x17 for down
// with the up/down movement. The 075 and 037 groups follow the same U, S, D pattern for 750 and
// 375.
const QByteArray CMD_MTR_150U STRATIVA_EARLY_INIT = oneByte(0x33);
const QByteArray CMD_MTR_150S STRATIVA_EARLY_INIT = oneByte(0x29);
const QByteArray CMD_MTR_150D STRATIVA_EARLY_INIT = oneByte(0x17);
const QByteArray CMD_MTR_075U STRATIVA_EARLY_INIT = oneByte(0x34);
const QByteArray CMD_MTR_075S STRATIVA_EARLY_INIT = oneByte(0x2A);
const QByteArray CMD_MTR_075D STRATIVA_EARLY_INIT = oneByte(0x1B);
const QByteArray CMD_MTR_037U STRATIVA_EARLY_INIT = oneByte(0x35);
const QByteArray CMD_MTR_037S STRATIVA_EARLY_INIT = oneByte(0x2B);
const QByteArray CMD_MTR_037D STRATIVA_EARLY_INIT = oneByte(0x1F);
const QByteArray CMD_MTR_ALL_DOWN_L STRATIVA_EARLY_INIT = oneByte(0x2E);
const QByteArray CMD_MTR_ALL_DOWN_M STRATIVA_EARLY_INIT = oneByte(0x2D);
const QByteArray CMD_MTR_ALL_DOWN_S STRATIVA_EARLY_INIT = oneByte(0x2C);
const QByteArray CMD_MTR_ALL_UP_L STRATIVA_EARLY_INIT = oneByte(0x38);
const QByteArray CMD_MTR_ALL_UP_M STRATIVA_EARLY_INIT = oneByte(0x37);
const QByteArray CMD_MTR_ALL_UP_S STRATIVA_EARLY_INIT = oneByte(0x36);
const QByteArray CMD_MTR_RLSE STRATIVA_EARLY_INIT = oneByte(0x3B);
const QByteArray CMD_ENABLE_MOTORBOARD STRATIVA_EARLY_INIT = oneByte(0xCF);
const QByteArray CMD_LEDS_001 STRATIVA_EARLY_INIT = oneByte(0x3C);
const QByteArray CMD_LEDS_002 STRATIVA_EARLY_INIT = oneByte(0x3D);
const QByteArray CMD_LEDS_003 STRATIVA_EARLY_INIT = oneByte(0x3E);
const QByteArray CMD_LEDS_004 STRATIVA_EARLY_INIT = oneByte(0x3F);
// The same byte as CMD_LEDS_FDO: the two arrays compare equal, and the board cannot tell which
// name was used.
const QByteArray CMD_LEDS_OFF STRATIVA_EARLY_INIT = oneByte(0x42);
const QByteArray CMD_LEDS_END STRATIVA_EARLY_INIT = oneByte(0x44);
const QByteArray CMD_PRJ_ON STRATIVA_EARLY_INIT = oneByte(0xBF);
const QByteArray CMD_PRJ_OFF STRATIVA_EARLY_INIT = oneByte(0xB0);
const QByteArray CMD_PRJ_SHOW STRATIVA_EARLY_INIT = oneByte(0xBA);
const QByteArray CMD_PRJ_HIDE STRATIVA_EARLY_INIT = oneByte(0xBB);
const QByteArray CMD_PRJ_STOP_SERVO STRATIVA_EARLY_INIT = oneByte(0xBC);
const QByteArray CMD_PRJ_RESTART_SERVO STRATIVA_EARLY_INIT = oneByte(0xBD);
const QByteArray CMD_ALL_END_STOP STRATIVA_EARLY_INIT = oneByte(0xC0);
const QByteArray ANS_ALL_END_STOP STRATIVA_EARLY_INIT = oneByte(0xEE);
const QByteArray CMD_PRINT_AREA_01 STRATIVA_EARLY_INIT = oneByte(0xC1);
const QByteArray CMD_PRINT_AREA_02 STRATIVA_EARLY_INIT = oneByte(0xC2);
const QByteArray CMD_PRINT_AREA_03 STRATIVA_EARLY_INIT = oneByte(0xC3);
const QByteArray CMD_PRINT_AREA_04 STRATIVA_EARLY_INIT = oneByte(0xC4);
const QByteArray CMD_PRINT_AREA_XL STRATIVA_EARLY_INIT = oneByte(0xC5);
const QByteArray CMD_PRINT_START STRATIVA_EARLY_INIT = oneByte(0xCB);
const QByteArray CMD_PRINT_PAUSE STRATIVA_EARLY_INIT = oneByte(0xCC);
const QByteArray CMD_PRINT_RESUME STRATIVA_EARLY_INIT = oneByte(0xCD);
const QByteArray CMD_PRINT_FINISHED STRATIVA_EARLY_INIT = oneByte(0xCE);
const QByteArray ANS_OK STRATIVA_EARLY_INIT = oneByte(0x18);
const QByteArray ANS_PRINT_ABORT STRATIVA_EARLY_INIT = oneByte(0xDE);
const QByteArray ANS_PRINT_PAUSE STRATIVA_EARLY_INIT = oneByte(0xDC);
