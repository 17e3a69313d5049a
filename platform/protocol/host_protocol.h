// The host protocol: the editor's service (interrupt 21h with AX = 20CAh
// and a function code in BX) and the editor's structures as the add-in
// reads them in place. Below both the add-in's host-call layer and the
// editor stand-in, so that each speaks it without knowing the other.
#pragma once
#include <cstddef>
#include <cstdint>

namespace platform::protocol {

constexpr uint16_t kAdiService = 0x20CA;  // AX of every host call
constexpr uint16_t kStatMagic = 0x454C;   // CX in, AX out of Adi_Stat ("LE")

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
constexpr int kSGetSPromptOff = 0;    // far pointer: offset word, segment word
constexpr int kSGetSBufferOff = 4;    // far pointer to the edit buffer
constexpr int kSGetSMaxBytes = 8;     // fourth argument: most bytes the line holds
constexpr int kSGetSFieldWidth = 10;  // third argument: width of the input field
constexpr int kSGetSFifth = 12;       // fifth argument

// The editor's structures. Layouts are exact (x86, little-endian).
#pragma pack(push, 1)
// The edit window.
struct tagEDITINFO {
  uint16_t nColumn;  // not used by the add-in
  uint16_t nShift;
  uint16_t nLeft;
  uint16_t nRight;
  uint16_t nTop;
  uint16_t nBottom;
  uint16_t nCursorX;  // nEditBeg + nCursorX = cursor byte offset in its line
  uint16_t nCursorY;  // cursor's screen row
  uint16_t nEditSize;
  uint16_t pEditArea;  // near pointer into the editor's data
  uint16_t nWidth;     // width of the edit area in columns
  uint16_t nTabSize;
  uint16_t nDWidth;
  uint16_t nEditByte;
  uint16_t nEditBeg;
  uint16_t nSaveColumn;
  int8_t cEditFlg;
};
using EDITINFO = tagEDITINFO;

// The block selection and the cursor's line.
struct tagBLOCKINFO {
  int8_t cBlockSel;
  int8_t cBlockDsp;
  uint16_t nLineNo;  // cursor's line, from 0
  uint16_t nTotalLine;
  int16_t iResv1;
  uint16_t nBlockBegin;
  uint16_t nBlockEnd;
  uint16_t nBlockBeginCol;
  uint16_t nBlockEndCol;
};
using BLOCKINFO = tagBLOCKINFO;
#pragma pack(pop)

static_assert(sizeof(EDITINFO) == 33, "EDITINFO is 33 bytes");
static_assert(sizeof(BLOCKINFO) == 16, "BLOCKINFO is 16 bytes");
static_assert(offsetof(EDITINFO, nCursorX) == 12);
static_assert(offsetof(EDITINFO, nWidth) == 20);
static_assert(offsetof(EDITINFO, nEditBeg) == 28);
static_assert(offsetof(EDITINFO, cEditFlg) == 32);
static_assert(offsetof(BLOCKINFO, nLineNo) == 2);
static_assert(offsetof(BLOCKINFO, nBlockEndCol) == 14);

}  // namespace platform::protocol
