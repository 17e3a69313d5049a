// The slots a run's probes have read: when they may be passed unread.
#include "addin/dict/slot_skip.h"

#include <algorithm>

#include "platform/files/files.h"

namespace addin::dict {

namespace {

constexpr uint16_t kNoSet = 0xFFFF;

void forget(ScannedSlots& s) {
  s.fd = -1;
  s.have_stretch = false;
  s.set_of_block.clear();
  s.sets.clear();
}

bool in_stretch(const ScannedSlots& s, uint32_t n) {
  if (!s.have_stretch) return false;
  return s.from < s.to ? n >= s.from && n < s.to : n >= s.from || n < s.to;
}

// The slots from n on in probe order up to `to`, wrapping.
uint32_t distance(uint32_t n, uint32_t to, uint32_t m) { return to >= n ? to - n : m - n + to; }

}  // namespace

void follow_index(ScannedSlots& s, int fd, int dic, uint32_t m) {
  platform::files::Status st;
  if (!platform::files::status(fd, st)) {
    forget(s);
    return;
  }
  if (s.fd == fd && s.dic == dic && s.m == m && platform::files::same_state(s.st, st)) return;
  forget(s);
  s.fd = fd;
  s.dic = dic;
  s.m = m;
  s.st = st;
  s.set_of_block.assign(m / kBlockSlotsSeen + 1, kNoSet);
  // Reserved whole, so the sets never move; only the blocks a probe
  // reads get their pages touched.
  s.sets.reserve(s.set_of_block.size());
}

Segment next_segment(ScannedSlots& s, uint32_t n, uint32_t end, uint32_t hs) {
  const uint32_t block = n / kBlockSlotsSeen;
  if (s.fd < 0 || block >= s.set_of_block.size()) return {end, false, nullptr};
  const uint32_t block_end = std::min(end, (block + 1) * kBlockSlotsSeen);
  uint16_t& set = s.set_of_block[block];
  if (in_stretch(s, n)) {
    // Up to the stretch's end, or to the last slot when it wraps from here.
    const uint32_t stretch_end = s.from < s.to || n < s.to ? s.to : s.m;
    const uint32_t seg_end = std::min(block_end, stretch_end);
    unsigned char be[4] = {0, 0, static_cast<unsigned char>(hs >> 8), static_cast<unsigned char>(hs)};
    const uint32_t code = seen_code(be);
    const bool absent = set != kNoSet && (s.sets[set][code >> 6] >> (code & 63) & 1) == 0;
    return {seg_end, absent, nullptr};
  }
  uint32_t seg_end = block_end;
  if (s.have_stretch && s.from > n && s.from < seg_end) seg_end = s.from;
  if (set == kNoSet) {
    set = static_cast<uint16_t>(s.sets.size());
    s.sets.emplace_back();  // all bits clear
  }
  return {seg_end, false, s.sets[set].data()};
}

void remember_stretch(ScannedSlots& s, uint32_t hs, uint32_t free_slot) {
  if (s.fd < 0 || hs == free_slot || hs >= s.m || free_slot >= s.m) return;
  if (s.have_stretch && distance(s.from, s.to, s.m) >= distance(hs, free_slot, s.m)) return;
  s.have_stretch = true;
  s.from = hs;
  s.to = free_slot;
}

}  // namespace addin::dict
