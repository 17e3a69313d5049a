// The editor's structures as the add-in reads them in place, and the menu
// description the add-in builds. Layouts are exact (x86, little-endian).
#pragma once
#include <cstddef>
#include <cstdint>

namespace addin::host {

#pragma pack(push, 1)
// The edit window.
struct tagEDITINFO {
  uint16_t nColumn;      // not used by the add-in
  uint16_t nShift;
  uint16_t nLeft;
  uint16_t nRight;
  uint16_t nTop;
  uint16_t nBottom;
  uint16_t nCursorX;     // nEditBeg + nCursorX = cursor byte offset in its line
  uint16_t nCursorY;     // cursor's screen row
  uint16_t nEditSize;
  uint16_t pEditArea;    // near pointer into the editor's data
  uint16_t nWidth;       // width of the edit area in columns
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
  uint16_t nLineNo;         // cursor's line, from 0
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

constexpr int kMenuItems = 40;  // room in a menu, not 41

// A pop-up menu as the add-in describes it. It holds native pointers to
// texts the caller keeps; only the packed block of Adi_Menu_Exec is
// byte-exact. Starts all zero.
struct tagUSERMENU {
  int16_t cSize = 0;                   // bytes of all texts with their NULs
  int8_t cWidth = 0;                   // longest item length + 1; 0 without items
  int8_t cItem = 0;                    // number of items
  const char* pTitle = nullptr;        // the title, at most 19 bytes
  const char* pData[kMenuItems] = {};  // the items in the order added
};
using USERMENU = tagUSERMENU;

}  // namespace addin::host
