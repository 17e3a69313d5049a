// Software interrupt 21h: the register blocks and the one place it is raised.
// The editor stand-in installs the handler that answers it.
#pragma once
#include <cstdint>

namespace platform::dos {

// General registers, as a DOS call sees them. The byte view (AL, AH, ...)
// is the low and high byte of the first four words; see lo()/hi().
struct REGS {
  uint16_t ax = 0;  // accumulator; 20CAh selects the editor's service
  uint16_t bx = 0;  // function code in, main result out
  uint16_t cx = 0;  // count or byte arguments
  uint16_t dx = 0;  // value or offset of a far pointer
  uint16_t si = 0;
  uint16_t di = 0;
  uint16_t cflag = 0;  // carry flag after the call
  uint16_t flags = 0;  // the whole flags word after the call
};

// Segment registers.
struct SREGS {
  uint16_t es = 0;  // segment of a far-pointer argument or result
  uint16_t cs = 0;
  uint16_t ss = 0;
  uint16_t ds = 0;
};

inline uint8_t lo(uint16_t w) { return static_cast<uint8_t>(w & 0xFF); }
inline uint8_t hi(uint16_t w) { return static_cast<uint8_t>(w >> 8); }
inline void set_lo(uint16_t& w, uint8_t b) { w = static_cast<uint16_t>((w & 0xFF00) | b); }
inline void set_hi(uint16_t& w, uint8_t b) { w = static_cast<uint16_t>((w & 0x00FF) | (b << 8)); }

// The handler answers one call: it reads the registers and writes the
// results back into them. Without a handler nobody answers: the registers
// come back as they went in, as on a DOS without the editor.
using Int21Handler = void (*)(REGS& regs, SREGS& sregs);

// Installs the handler; returns the one it replaces.
Int21Handler set_int21_handler(Int21Handler handler);

// Raises interrupt 21h with in, results into out (int86 form; ES/DS unused).
void int86(const REGS& in, REGS& out);
// As int86, with ES and DS taken from and stored back into sregs.
void int86x(const REGS& in, REGS& out, SREGS& sregs);

}  // namespace platform::dos
