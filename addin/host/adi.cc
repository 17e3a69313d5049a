// The Adi operations: arguments into registers, one host call, results out.
#include "addin/host/adi.h"

#include <cstring>

#include "platform/protocol/host_protocol.h"

namespace addin::host {

using platform::dos::from_far;
using platform::dos::set_hi;
using platform::dos::set_lo;
using platform::dos::to_far;

namespace {
FarPtr g_edit_info;  // cached far pointers, null until the editor answers
FarPtr g_block_info;

// Low byte first whatever the machine's own order: 1234h is stored as 34h, 12h.
void put_word(unsigned char* p, uint16_t w) {
  p[0] = static_cast<unsigned char>(w & 0xFF);
  p[1] = static_cast<unsigned char>(w >> 8);
}
}  // namespace

// Without this a new run would go on getting the pointers of the run before, since the getters ask
// only while these are null.
void reset_host_cache() {
  g_edit_info = {};
  g_block_info = {};
}

// Adi_dos loads AX with 20CAh, so finding 454Ch there afterwards means that something answered. BX
// = 0305h then gives jMajor 5 and jMinor 3; without an answer both keep their old values.
int Adi_Stat() {
  ELreg.cx = kStatMagic;
  Adi_dos(kFnStat);
  if (ELreg.ax != kStatMagic) return 0;
  jMajor = platform::dos::lo(ELreg.bx);
  jMinor = platform::dos::hi(ELreg.bx);
  return 1;
}

FarPtr Adi_GetSystem(uint16_t code, uint16_t value) {
  ELreg.dx = value;
  // Adi_dosx loads ES and DS from ELsreg, so it is refilled first; otherwise the ES left by an
  // earlier call would go in.
  platform::dos::segread(ELsreg);
  Adi_dosx(code);
  // The segment comes back in ES, which only the Adi_dosx form stores.
  return {ELsreg.es, ELreg.bx};
}

FarPtr Adi_GetSystemValue(uint16_t value) { return Adi_GetSystem(kFnGetSystemValue, value); }

FarPtr Adi_GetEditInfo() {
  // A null answer is not kept as final: the next call asks again.
  if (g_edit_info.is_null()) g_edit_info = Adi_GetSystemValue(kValueEditInfo);
  return g_edit_info;
}

FarPtr Adi_GetBlockInfo() {
  if (g_block_info.is_null()) g_block_info = Adi_GetSystemValue(kValueBlockInfo);
  return g_block_info;
}

const EDITINFO* edit_info(FarPtr fp) { return static_cast<const EDITINFO*>(from_far(fp)); }
const BLOCKINFO* block_info(FarPtr fp) { return static_cast<const BLOCKINFO*>(from_far(fp)); }

int Adi_Cmd(uint16_t command, uint16_t count) {
  ELreg.dx = command;
  ELreg.cx = count;
  return Adi_dos(kFnCmd);
}

void Adi_SysCmd(uint8_t number) { Adi_dos(sys_cmd_code(number)); }

void Adi_InpS(const char* text) { Adi_dosx_fp(kFnInpS, to_far(text)); }

uint16_t Adi_GetC() { return Adi_dos(kFnGetC); }

uint16_t Adi_SGetS(char* buffer, const char* prompt, uint16_t field_width, uint16_t max_bytes, uint16_t fifth) {
  // The block lives on this stack frame, which is enough because the host call ends before the
  // function returns.
  unsigned char block[kSGetSBlockSize];
  const FarPtr p = to_far(prompt);
  const FarPtr b = to_far(buffer);
  put_word(block + kSGetSPromptOff, p.off);
  put_word(block + kSGetSPromptOff + 2, p.seg);
  put_word(block + kSGetSBufferOff, b.off);
  put_word(block + kSGetSBufferOff + 2, b.seg);
  // The block's order differs from the parameters': max_bytes goes at offset 8, before field_width
  // at 10.
  put_word(block + kSGetSMaxBytes, max_bytes);
  put_word(block + kSGetSFieldWidth, field_width);
  put_word(block + kSGetSFifth, fifth);
  Adi_dosx_fp(kFnSGetS, to_far(block));
  // Cancelling is reported in DX, so DX is tested before BX is taken as the result.
  if (ELreg.dx == 0xFFFF) return 0xFFFF;
  return ELreg.bx;
}

void Adi_Msg(const char* text, uint8_t mode) {
  // CX can be set ahead of the call because Adi_dosx_fp fills only AX, BX, DX and the segment
  // registers.
  set_lo(ELreg.cx, mode);
  Adi_dosx_fp(kFnMsg, to_far(text));
}

int Adi_YesNo(const char* text, uint8_t value) {
  set_lo(ELreg.cx, value);
  return Adi_dosx_fp(kFnYesNo, to_far(text));
}

void Adi_SetCursor(uint16_t line, uint16_t column) {
  ELreg.dx = line;
  ELreg.cx = column;
  Adi_dos(kFnSetCursor);
}

uint8_t Adi_MakeColor(uint8_t first, uint8_t second) {
  set_hi(ELreg.dx, first);
  set_lo(ELreg.dx, second);
  Adi_dos(kFnMakeColor);
  return platform::dos::lo(ELreg.bx);
}

void Adi_Locate(uint16_t first, uint8_t second, uint8_t third) {
  ELreg.dx = first;
  set_lo(ELreg.cx, second);
  set_hi(ELreg.cx, third);
  Adi_dos(kFnLocate);
}

void Adi_Print(const char* text, uint8_t second, uint8_t third) {
  // DX is taken by the text's offset, so both numbers travel in CX, one per byte.
  set_lo(ELreg.cx, second);
  set_hi(ELreg.cx, third);
  Adi_dosx_fp(kFnPrint, to_far(text));
}

void Adi_GetL(LineBuffer& buffer, uint16_t line) {
  ELreg.cx = line;
  Adi_dosx_fp(kFnGetL, to_far(buffer.data()));
}

}  // namespace addin::host
