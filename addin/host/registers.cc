// Raising a host call through interrupt 21h.
#include "addin/host/registers.h"

namespace addin::host {

platform::dos::REGS ELreg;
platform::dos::SREGS ELsreg;
uint8_t jMajor = 0;
uint8_t jMinor = 0;

uint16_t Adi_dos(uint16_t code) {
  ELreg.ax = kAdiService;
  ELreg.bx = code;
  // The answer overwrites the block that held the input, so callers must read their results before
  // the next host call.
  platform::dos::int86(ELreg, ELreg);
  return ELreg.bx;
}

uint16_t Adi_dosx(uint16_t code) {
  ELreg.ax = kAdiService;
  ELreg.bx = code;
  platform::dos::int86x(ELreg, ELreg, ELsreg);
  return ELreg.bx;
}

uint16_t Adi_dosx_fp(uint16_t code, FarPtr fp) {
  // Must come before ES is set, since it refills ELsreg and would overwrite fp.seg.
  platform::dos::segread(ELsreg);
  ELreg.dx = fp.off;
  ELsreg.es = fp.seg;
  return Adi_dosx(code);
}

}  // namespace addin::host
