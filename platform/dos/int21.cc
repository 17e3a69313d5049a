// Raising interrupt 21h: hands the registers to the installed handler.
#include "platform/dos/int21.h"

namespace platform::dos {
namespace {
Int21Handler g_handler = nullptr;
}

Int21Handler set_int21_handler(Int21Handler handler) {
  Int21Handler old = g_handler;
  g_handler = handler;
  return old;
}

void int86(const REGS& in, REGS& out) {
  SREGS unused;
  int86x(in, out, unused);
}

void int86x(const REGS& in, REGS& out, SREGS& sregs) {
  REGS regs = in;
  if (g_handler) g_handler(regs, sregs);
  out = regs;
}

}  // namespace platform::dos
