// The editor's service: interrupt 21h with AX = 20CAh and a function code
// in BX. Shared by the host-call layer and the editor stand-in.
#pragma once
#include <cstdint>

namespace addin::host {

constexpr uint16_t kAdiService = 0x20CA;   // AX of every host call
constexpr uint16_t kStatMagic = 0x454C;    // CX in, AX out of Adi_Stat ("LE")

// Function codes (BX).
constexpr uint16_t kFnStat = 0x0000;
constexpr uint16_t kFnCmd = 0x0002;
constexpr uint16_t kFnGetSystemValue = 0x0201;
constexpr uint16_t kFnInpS = 0x0204;
constexpr uint16_t kFnGetC = 0x0304;
constexpr uint16_t kFnSGetS = 0x0704;
constexpr uint16_t kFnMsg = 0x1004;
constexpr uint16_t kFnYesNo = 0x1104;
constexpr uint16_t kFnSetCursor = 0x1404;
constexpr uint16_t kFnMenuExec = 0x1504;
constexpr uint16_t kFnMakeColor = 0x1804;
constexpr uint16_t kFnLocate = 0x1904;
constexpr uint16_t kFnPrint = 0x1A04;
constexpr uint16_t kFnGetL = 0x1D04;
// System commands are number * 256 + 3.
constexpr uint16_t sys_cmd_code(uint8_t number) { return static_cast<uint16_t>(number * 256 + 3); }

// Values asked for with kFnGetSystemValue (DX).
constexpr uint16_t kValueEditInfo = 0x4345;   // "EC"
constexpr uint16_t kValueBlockInfo = 0x4342;  // "BC"

// Editor commands of Adi_Cmd (DX), count in CX.
constexpr uint16_t kCmdCursorLeft = 0x0243;
constexpr uint16_t kCmdCursorRight = 0x0343;
constexpr uint16_t kCmdCursorDown = 0x0443;
constexpr uint16_t kCmdLineBreak = 0x014C;
constexpr uint16_t kCmdMarkBegin = 0x0142;
constexpr uint16_t kCmdMarkEnd = 0x0242;
constexpr uint16_t kCmdBlockDelete = 0x0342;
constexpr uint16_t kCmdBlockCopy = 0x0442;
constexpr uint16_t kCmdBlockPaste = 0x0542;

// System commands of Adi_SysCmd.
constexpr uint8_t kSysEditsFollow = 0x02;
constexpr uint8_t kSysRefresh = 0x03;
constexpr uint8_t kSysEditsDone = 0x09;
constexpr uint8_t kSysEditStart = 0x0A;

// Line-input block handed to kFnSGetS (14 bytes, little-endian words).
constexpr int kSGetSBlockSize = 14;
constexpr int kSGetSPromptOff = 0;   // far pointer: offset word, segment word
constexpr int kSGetSBufferOff = 4;   // far pointer to the edit buffer
constexpr int kSGetSMaxBytes = 8;    // fourth argument: most bytes the line holds
constexpr int kSGetSFieldWidth = 10; // third argument: width of the input field
constexpr int kSGetSFifth = 12;      // fifth argument

}  // namespace addin::host
