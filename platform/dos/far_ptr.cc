// The segment table behind far pointers.
#include "platform/dos/far_ptr.h"

#include <cstdio>
#include <cstdlib>
#include <unordered_map>
#include <vector>

namespace platform::dos {
namespace {

// Numbers the 64 KiB windows of real addresses, so that a pointer fits into a 16-bit segment and a
// 16-bit offset. to_far gives a window its number on first use and finds it again through the map;
// from_far uses the number as an index to rebuild the address. Numbers start at 1 and are never
// released, which leaves 0:0 for null.
struct SegmentTable {
  std::vector<uintptr_t> windows{0};  // index = segment number; 0 unused
  std::unordered_map<uintptr_t, uint16_t> numbers;
};

SegmentTable& table() {
  static SegmentTable t;
  return t;
}

int g_static_anchor;
void code_anchor() {}

}  // namespace

FarPtr to_far(const void* p) {
  if (!p) return {};
  const uintptr_t addr = reinterpret_cast<uintptr_t>(p);
  // Address 12345678h has window 1234h and offset 5678h; as the first window seen it becomes
  // 1:5678h.
  const uintptr_t window = addr >> 16;
  SegmentTable& t = table();
  auto it = t.numbers.find(window);
  uint16_t seg;
  if (it != t.numbers.end()) {
    seg = it->second;
  } else {
    if (t.windows.size() > 0xFFFF) {
      std::fputs("mirka: far-pointer segment table is full\n", stderr);
      std::exit(1);
    }
    seg = static_cast<uint16_t>(t.windows.size());
    t.windows.push_back(window);
    t.numbers.emplace(window, seg);
  }
  return {seg, static_cast<uint16_t>(addr & 0xFFFF)};
}

void* from_far(uint16_t seg, uint16_t off) {
  if (seg == 0 && off == 0) return nullptr;
  const SegmentTable& t = table();
  // A segment that to_far has not handed out gives null.
  if (seg == 0 || seg >= t.windows.size()) return nullptr;
  return reinterpret_cast<void*>((t.windows[seg] << 16) | off);
}

void segread(SREGS& sregs) {
  int local = 0;
  const uint16_t data = to_far(&g_static_anchor).seg;
  sregs.ds = data;
  sregs.es = data;
  sregs.ss = to_far(&local).seg;
  sregs.cs = to_far(reinterpret_cast<const void*>(&code_anchor)).seg;
}

}  // namespace platform::dos
