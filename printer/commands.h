/*
 * Declares the constants Printer uses to talk to the board. The handshake pairs CMD_SEND_ACK with
 * ANS_RECV_ACK, then CMD_SEND_MDL with ANS_RECV_MDL; movements wait for ANS_RECV_EOS, and two
 * further answers move the printer's state on.
 */
#pragma once
// The Trellion board's single-byte vocabulary: CMD_* are written by the host, ANS_* are the
// board's answers. Each is a byte array of length 1. The byte values are defined only in
// printer/commands.cpp.

#include <QByteArray>

// Without extern, each including file would get its own empty array, since a namespace-scope const
// is private to its file. The source file includes this header so that its definitions get
// external linkage too.
extern const QByteArray CMD_SEND_ACK;
extern const QByteArray CMD_SEND_MDL;
extern const QByteArray CMD_LEDS_FDO;
extern const QByteArray ANS_RECV_ACK;
extern const QByteArray ANS_RECV_MDL;
extern const QByteArray ANS_RECV_EOS;
extern const QByteArray ANS_RECV_LED;
extern const QByteArray CMD_MTR_150U;
extern const QByteArray CMD_MTR_150S;
extern const QByteArray CMD_MTR_150D;
extern const QByteArray CMD_MTR_075U;
extern const QByteArray CMD_MTR_075S;
extern const QByteArray CMD_MTR_075D;
extern const QByteArray CMD_MTR_037U;
extern const QByteArray CMD_MTR_037S;
extern const QByteArray CMD_MTR_037D;
extern const QByteArray CMD_MTR_ALL_DOWN_L;
extern const QByteArray CMD_MTR_ALL_DOWN_M;
extern const QByteArray CMD_MTR_ALL_DOWN_S;
extern const QByteArray CMD_MTR_ALL_UP_L;
extern const QByteArray CMD_MTR_ALL_UP_M;
extern const QByteArray CMD_MTR_ALL_UP_S;
extern const QByteArray CMD_MTR_RLSE;
extern const QByteArray CMD_ENABLE_MOTORBOARD;
extern const QByteArray CMD_LEDS_001;
extern const QByteArray CMD_LEDS_002;
extern const QByteArray CMD_LEDS_003;
extern const QByteArray CMD_LEDS_004;
extern const QByteArray CMD_LEDS_OFF;
extern const QByteArray CMD_LEDS_END;
extern const QByteArray CMD_PRJ_ON;
extern const QByteArray CMD_PRJ_OFF;
extern const QByteArray CMD_PRJ_SHOW;
extern const QByteArray CMD_PRJ_HIDE;
extern const QByteArray CMD_PRJ_STOP_SERVO;
extern const QByteArray CMD_PRJ_RESTART_SERVO;
extern const QByteArray CMD_ALL_END_STOP;
// While CONNECTED, this answer moves the state to READY_TO_CALIBRATE and is cleared; in any other
// state it is kept as an ordinary answer.
extern const QByteArray ANS_ALL_END_STOP;
extern const QByteArray CMD_PRINT_AREA_01;
extern const QByteArray CMD_PRINT_AREA_02;
extern const QByteArray CMD_PRINT_AREA_03;
extern const QByteArray CMD_PRINT_AREA_04;
extern const QByteArray CMD_PRINT_AREA_XL;
extern const QByteArray CMD_PRINT_START;
extern const QByteArray CMD_PRINT_PAUSE;
extern const QByteArray CMD_PRINT_RESUME;
extern const QByteArray CMD_PRINT_FINISHED;
// Completes calibration only when it arrives in READY_TO_CALIBRATE; the state then becomes
// READY_TO_PRINT and calibrated() is emitted.
extern const QByteArray ANS_OK;
extern const QByteArray ANS_PRINT_ABORT;
extern const QByteArray ANS_PRINT_PAUSE;
