// Far pointers (16-bit segment, 16-bit offset) on a 64-bit machine.
// A segment number names a 64 KiB-aligned window of the process's memory;
// the offset is the position inside it. Numbers start at 1; 0:0 is null.
#pragma once
#include <cstdint>

#include "platform/dos/int21.h"

namespace platform::dos {

struct FarPtr {
  uint16_t seg = 0;
  uint16_t off = 0;
  bool is_null() const { return seg == 0 && off == 0; }
};

// The far pointer for p; registers p's window on first use. nullptr gives
// 0:0. A full table (65,535 windows) ends the process with a message.
FarPtr to_far(const void* p);

// The native pointer for seg:off; nullptr for 0:0 or an unknown segment.
void* from_far(uint16_t seg, uint16_t off);
inline void* from_far(FarPtr fp) { return from_far(fp.seg, fp.off); }

// The current segment registers: DS and ES of a static, SS of a local,
// CS of a function of the program.
void segread(SREGS& sregs);

}  // namespace platform::dos
