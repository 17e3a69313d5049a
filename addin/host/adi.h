// The Adi operations: every service the add-in asks of the editor.
// Texts are Shift-JIS and NUL-terminated.
#pragma once
#include <array>
#include <cstdint>

#include "addin/host/editor_structs.h"
#include "addin/host/registers.h"

namespace addin::host {

constexpr int kLineBufferSize = 1600;  // editor and dictionary lines
using LineBuffer = std::array<char, kLineBufferSize>;

// 1 when the editor answers (jMajor, jMinor set), else 0.
int Adi_Stat();
// A far pointer the editor gives for a function code and a value.
FarPtr Adi_GetSystem(uint16_t code, uint16_t value);
FarPtr Adi_GetSystemValue(uint16_t value);
// The editor's live structures; asked for once, then cached.
FarPtr Adi_GetEditInfo();
FarPtr Adi_GetBlockInfo();
// The structure behind a far pointer from the two calls above.
const EDITINFO* edit_info(FarPtr fp);
const BLOCKINFO* block_info(FarPtr fp);

int Adi_Cmd(uint16_t command, uint16_t count);
void Adi_SysCmd(uint8_t number);
void Adi_InpS(const char* text);
uint16_t Adi_GetC();
// Line input into buffer (at most max_bytes bytes), after prompt.
// Returns FFFFh when cancelled, else the editor's BX.
uint16_t Adi_SGetS(char* buffer, const char* prompt, uint16_t field_width, uint16_t max_bytes, uint16_t fifth);
// Modes of Adi_Msg.
constexpr uint8_t kMsgWaitKey = 0;  // shown until a key
constexpr uint8_t kMsgNoWait = 1;   // shown, returns at once
void Adi_Msg(const char* text, uint8_t mode);
int Adi_YesNo(const char* text, uint8_t value);
void Adi_SetCursor(uint16_t line, uint16_t column);
uint8_t Adi_MakeColor(uint8_t first, uint8_t second);
void Adi_Locate(uint16_t first, uint8_t second, uint8_t third);
void Adi_Print(const char* text, uint8_t second, uint8_t third);
// Copies line (1-based) into buffer, without line end, NUL-terminated.
void Adi_GetL(LineBuffer& buffer, uint16_t line);

// Menu description; no host call.
void Adi_Menu_SetTitle(USERMENU& menu, const char* title);
void Adi_Menu_AddItem(USERMENU& menu, const char* text);
// Runs the menu. 0 when an item was chosen (its number, from 1, in item);
// any other value when cancelled. -1 with item 1 when no memory.
int Adi_Menu_Exec(const USERMENU& menu, int& item);

// Forgets the cached structure pointers (a new run in the same process).
void reset_host_cache();

}  // namespace addin::host
