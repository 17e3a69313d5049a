// Writing, checking and reading the companion of an index.
#include "addin/dict/companion.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>
#include <unordered_map>

#include "addin/dict/dict_lock.h"
#include "addin/dict/dict_text.h"
#include "addin/dict/index_file.h"
#include "addin/dict/index_format.h"
#include "addin/dict/index_place.h"
#include "addin/dict/index_stamp.h"
#include "addin/dict/slot_reader.h"

namespace addin::dict {

namespace files = platform::files;

namespace {

constexpr char kCompanionMagic[8] = {'M', 'I', 'R', 'K', 'A', 'I', 'X', 'C'};
constexpr uint32_t kLayout = 2;
constexpr size_t kIdentity = 8 + kFileFieldsSize;  // the device first
constexpr uint64_t kHeaderSum = 140;               // the header's check sum, over the bytes before it
constexpr uint64_t kDirOffset = 144;
constexpr uint32_t kSums = 65536;
constexpr uint64_t kProbeSize = 24;
constexpr uint64_t kProbeSum = 20;  // the probe's check sum, over its other fields

// A table of up to 65,536 slots has a probe per slot; a larger one, one
// per hash sum, since the sum has only 65,536 values.
uint32_t probes_of(uint32_t m) { return m <= kSums ? m : kSums; }
uint32_t probe_of(uint16_t sum, uint32_t h, uint32_t m) { return m <= kSums ? h : sum; }
uint32_t slot_of_probe(uint32_t p, uint32_t m) { return m <= kSums ? p : hash_of_sum(static_cast<uint16_t>(p), m); }
uint64_t entries_offset(uint32_t m) { return kDirOffset + probes_of(m) * kProbeSize; }
constexpr uint64_t kEntrySize = 8;

using Header = std::array<unsigned char, kDirOffset>;

// FNV-1a over big-endian 32-bit words: each step is a bijection of the
// running value, so any one changed word, and so any changed byte, changes
// the sum. n is a multiple of 4.
uint32_t check_sum(const unsigned char* p, size_t n) {
  uint32_t h = 2166136261u;
  for (size_t i = 0; i < n; i += 4) {
    h ^= get_be32(p + i);
    h *= 16777619u;
  }
  return h;
}

void put_identity(unsigned char* p, const files::Status& st) {
  put_be64(p, st.dev);
  put_file_fields(p + 8, st);
}

bool same_identity(const unsigned char* p, const files::Status& st) {
  std::array<unsigned char, kIdentity> now{};
  put_identity(now.data(), st);
  return std::memcmp(p, now.data(), kIdentity) == 0;
}

void put_header(Header& h, uint32_t m, uint32_t count, uint32_t entries, const files::Status& idx,
                const files::Status& dic) {
  h.fill(0);
  std::memcpy(h.data(), kCompanionMagic, sizeof kCompanionMagic);
  put_be32(h.data() + 8, kLayout);
  put_be32(h.data() + 12, m);
  put_be32(h.data() + 16, count);
  put_be32(h.data() + 20, entries);
  put_identity(h.data() + 24, idx);
  put_identity(h.data() + 24 + kIdentity, dic);
  put_be32(h.data() + kHeaderSum, check_sum(h.data(), kHeaderSum));
}

// A probe with the sum of its entries' bytes, and its own sum.
void put_plan(unsigned char* p, const ProbePlan& plan, uint32_t list_sum) {
  put_be32(p, plan.first);
  put_be32(p + 4, plan.count);
  put_be32(p + 8, plan.before);
  put_be32(p + 12, plan.free);
  put_be32(p + 16, list_sum);
  put_be32(p + kProbeSum, check_sum(p, kProbeSum));
}
// The same probe with another free slot: its entries are as they were.
void put_plan(unsigned char* p, const ProbePlan& plan) { put_plan(p, plan, get_be32(p + 16)); }

ProbePlan get_plan(const unsigned char* p) { return {get_be32(p), get_be32(p + 4), get_be32(p + 8), get_be32(p + 12)}; }

// The line at offset as a lookup reads it: its print, or kReadAlways when
// it holds no headword a print could stand for.
uint32_t line_print(const unsigned char* line, size_t len, uint32_t& flag) {
  int j = 0;
  if (scan_headword(line, len, j) != Headword::kFound) {
    flag = kReadAlways;
    return 0;
  }
  flag = 0;
  return headword_print(reinterpret_cast<const char*>(line), static_cast<size_t>(j));
}

bool index_status(const Dictionary& dic, files::Status& idx, files::Status& d) {
  return files::status(dic.fp_x.fd(), idx) && files::status(dic.fp_d.fd(), d);
}

}  // namespace

std::string companion_path(const char* index_name) { return kept_with_index(index_name, ".ixc"); }

uint32_t headword_print(const char* p, size_t n) {
  uint32_t h = 2166136261u;  // FNV-1a
  for (size_t i = 0; i < n; ++i) {
    h ^= static_cast<unsigned char>(p[i]);
    h *= 16777619u;
  }
  return h ^ static_cast<uint32_t>(n);
}

bool wants_companion(uint32_t m) { return m > table_size(0); }

bool write_companion(Dictionary& dic, const std::vector<CompanionSlot>& slots,
                     const std::function<uint32_t(uint32_t)>& free_of) {
  const uint32_t m = dic.ModSize;
  if (!wants_companion(m)) return false;
  try {
    // Entries grouped by hash, each group kept in the order given: a
    // counting sort. end_of[h] ends with the end of h's group.
    std::vector<uint32_t> end_of(size_t{m} + 1, 0);
    for (const CompanionSlot& s : slots) ++end_of[s.hash + 1];
    for (uint32_t h = 0; h < m; ++h) end_of[h + 1] += end_of[h];
    const uint64_t size = entries_offset(m) + kEntrySize * slots.size();
    std::unique_ptr<unsigned char[]> bytes(new unsigned char[size]);  // every byte is written below
    unsigned char* entries = bytes.get() + entries_offset(m);
    std::unordered_map<uint32_t, uint32_t> wrapped;  // entries past the wrap, per hash: few
    for (const CompanionSlot& s : slots) {
      unsigned char* e = entries + kEntrySize * end_of[s.hash]++;
      put_be32(e, s.offset);
      put_be32(e + 4, s.print);
      if (s.slot < s.hash) ++wrapped[s.hash];
    }
    // end_of[h] is now where h's group ends, and end_of[h - 1] where it
    // starts. Slots from h on come first in a group; the rest follow the
    // wrap.
    for (uint32_t s = 0; s < probes_of(m); ++s) {
      const uint32_t h = slot_of_probe(s, m);
      ProbePlan plan;
      plan.first = h == 0 ? 0 : end_of[h - 1];
      plan.count = end_of[h] - plan.first;
      const auto w = wrapped.find(h);
      plan.before = plan.count - (w == wrapped.end() ? 0 : w->second);
      plan.free = free_of(h);
      put_plan(bytes.get() + kDirOffset + kProbeSize * s, plan,
               check_sum(entries + kEntrySize * plan.first, kEntrySize * plan.count));
    }
    files::Status idx, d;
    if (!index_status(dic, idx, d)) return false;
    Header h;
    put_header(h, m, dic.WordSize, static_cast<uint32_t>(slots.size()), idx, d);
    std::memcpy(bytes.get(), h.data(), h.size());
    IndexTarget target(companion_path(dic.f_inx.data()));
    return target.create() && target.write(bytes.get(), size, 0) && target.commit();
  } catch (const std::bad_alloc&) {
    return false;  // a cache: without it the run is only slower
  }
}

void rebuild_companion(Dictionary& dic) {
  const uint32_t m = dic.ModSize;
  uint64_t dic_size = 0;
  if (!wants_companion(m) || !files::size_of(dic.fp_d.fd(), dic_size) || offset_too_big(dic_size)) return;
  remove_stale_temps(dic.f_inx.data(), companion_path(dic.f_inx.data()).c_str());
  {
    // A directory that takes no file would make every run try again.
    std::string probe;
    files::File f = files::create_beside(companion_path(dic.f_inx.data()), probe);
    if (!f.is_open()) return;
    unlink(probe.c_str());
  }
  try {
    std::vector<unsigned char> table(index_file_size(m));
    size_t got = 0;
    if (!files::read_at(dic.fp_x.fd(), table.data(), table.size(), 0, got) || got != table.size()) return;
    auto field = [&](uint32_t k, int i) { return get_be32(table.data() + slot_offset(k) + 4 * i); };
    auto is_free = [&](uint32_t k) { return field(k, 0) == 0 && field(k, 1) == 0; };
    // The first free slot at or after each slot, wrapping.
    std::vector<uint32_t> next_free(m, kNoFreeSlot);
    uint32_t last = kNoFreeSlot;
    for (uint32_t k = m; k-- > 0;) {
      if (is_free(k)) last = k;
      next_free[k] = last;
    }
    for (uint32_t k = m; k-- > 0 && next_free[k] == kNoFreeSlot;) next_free[k] = next_free[0];
    auto dist = [&](uint32_t from, uint32_t to) { return to >= from ? to - from : m - from + to; };

    // In probe order within each hash: the slots from the hash on, then
    // those past the wrap.
    std::vector<CompanionSlot> slots;
    for (int past_wrap = 0; past_wrap < 2; ++past_wrap)
      for (uint32_t k = 0; k < m; ++k) {
        const uint32_t h = field(k, 0), off = field(k, 1);
        if (is_free(k) || h >= m || (k < h) != (past_wrap == 1)) continue;
        const uint32_t f = next_free[h];
        if (f != kNoFreeSlot && dist(h, k) >= dist(h, f)) continue;  // no probe from h gets here
        if ((off & kReadAlways) != 0) return;                        // an offset the entries cannot hold
        slots.push_back({h, k, off, 0});
      }
    // Prints from one pass over the text: an offset that starts no line
    // of it is read whatever the print.
    std::vector<uint32_t> by_offset(slots.size());
    for (uint32_t i = 0; i < by_offset.size(); ++i) by_offset[i] = i;
    std::sort(by_offset.begin(), by_offset.end(),
              [&](uint32_t a, uint32_t b) { return slots[a].offset < slots[b].offset; });
    LineReader in(dic.fp_d.fd());
    Line line{};
    uint64_t at = 0;
    size_t i = 0;
    while (i < by_offset.size() && !in.at_end()) {
      const size_t len = in.read(line.data(), at);
      if (in.failed()) return;
      while (i < by_offset.size() && slots[by_offset[i]].offset < at) slots[by_offset[i++]].offset |= kReadAlways;
      for (; i < by_offset.size() && slots[by_offset[i]].offset == at; ++i) {
        CompanionSlot& s = slots[by_offset[i]];
        uint32_t flag = 0;
        s.print = line_print(reinterpret_cast<const unsigned char*>(line.data()), len, flag);
        s.offset |= flag;
      }
    }
    for (; i < by_offset.size(); ++i) slots[by_offset[i]].offset |= kReadAlways;
    write_companion(dic, slots, [&](uint32_t h) { return next_free[h]; });
  } catch (const std::bad_alloc&) {
  }
}

void open_companion(Dictionary& dic) {
  dic.companion.close();
  files::Status idx, d;
  if (wants_companion(dic.ModSize) && index_status(dic, idx, d)) open_companion(dic, idx, d);
}

void open_companion(Dictionary& dic, const files::Status& idx, const files::Status& d) {
  dic.companion.close();
  if (!wants_companion(dic.ModSize)) return;
  files::Status own;
  files::File f = files::open_existing(companion_path(dic.f_inx.data()).c_str(), files::Access::kRead, &own);
  if (!f.is_open()) return;
  Header h;
  size_t got = 0;
  if (!files::read_at(f.fd(), h.data(), h.size(), 0, got) || got != h.size()) return;
  const uint32_t entries = get_be32(h.data() + 20);
  const bool usable =
      std::memcmp(h.data(), kCompanionMagic, sizeof kCompanionMagic) == 0 && get_be32(h.data() + 8) == kLayout &&
      get_be32(h.data() + kHeaderSum) == check_sum(h.data(), kHeaderSum) && get_be32(h.data() + 12) == dic.ModSize &&
      get_be32(h.data() + 16) == dic.WordSize && same_identity(h.data() + 24, idx) &&
      same_identity(h.data() + 24 + kIdentity, d) && own.kind == files::Kind::kRegular &&
      own.size == entries_offset(dic.ModSize) + kEntrySize * entries;
  if (!usable) return;
  dic.companion = std::move(f);
  dic.companion_entries = entries;
  dic.companion_index = idx;
  dic.companion_dic = d;
}

bool companion_current(Dictionary& dic, const files::Status& d) {
  if (!dic.companion.is_open()) return false;
  files::Status idx;
  std::array<unsigned char, kIdentity> was{};
  put_identity(was.data(), dic.companion_index);
  bool same = files::status(dic.fp_x.fd(), idx) && same_identity(was.data(), idx);
  put_identity(was.data(), dic.companion_dic);
  same = same && same_identity(was.data(), d);
  if (!same) dic.companion.close();
  return same;
}

PlanRead read_plan(Dictionary& dic, uint16_t sum, uint32_t hs, ProbePlan& plan) {
  unsigned char p[kProbeSize];
  size_t got = 0;
  const uint32_t m = dic.ModSize;
  if (!files::read_at(dic.companion.fd(), p, sizeof p, kDirOffset + kProbeSize * probe_of(sum, hs, m), got) ||
      got != sizeof p)
    return PlanRead::kUnreadable;
  if (get_be32(p + kProbeSum) != check_sum(p, kProbeSum)) return PlanRead::kDamaged;
  plan = get_plan(p);
  const bool wraps = plan.free == kNoFreeSlot || plan.free < hs;
  if (plan.first > dic.companion_entries || plan.count > dic.companion_entries - plan.first ||
      plan.before > plan.count || (plan.free != kNoFreeSlot && plan.free >= m) || (!wraps && plan.before != plan.count))
    return PlanRead::kUnreadable;
  const size_t bytes = size_t{plan.count} * kEntrySize;
  if (dic.plan_entries.size() < bytes) dic.plan_entries.resize(bytes);
  if (!files::read_at(dic.companion.fd(), dic.plan_entries.data(), bytes, entries_offset(m) + kEntrySize * plan.first,
                      got) ||
      got != bytes)
    return PlanRead::kUnreadable;
  return check_sum(dic.plan_entries.data(), bytes) == get_be32(p + 16) ? PlanRead::kRead : PlanRead::kDamaged;
}

bool repair_companion(Dictionary& dic, uint16_t sum, uint32_t hs, ProbePlan& plan) {
  const DictionaryLock lock(dic);
  // Another run may have made it anew meanwhile, or a registration was
  // writing the probe just read.
  open_companion(dic);
  if (dic.companion.is_open() && read_plan(dic, sum, hs, plan) == PlanRead::kRead) return true;
  dic.companion.close();
  if (dic.index_read_only) return false;  // another user's: probed without it
  rebuild_companion(dic);
  open_companion(dic);
  return dic.companion.is_open() && read_plan(dic, sum, hs, plan) == PlanRead::kRead;
}

void companion_add(Dictionary& dic, uint32_t hs, uint32_t k, uint64_t offset) {
  if (!dic.companion.is_open()) return;
  const uint32_t m = dic.ModSize;
  dic.companion.close();  // from here on unusable unless rewritten whole
  files::File f = files::open_existing(companion_path(dic.f_inx.data()).c_str(), files::Access::kUpdate);
  if (!f.is_open() || offset_too_big(offset)) return;
  try {
    std::vector<unsigned char> dir(probes_of(m) * kProbeSize);
    Header h;
    size_t got = 0;
    if (!files::read_at(f.fd(), h.data(), h.size(), 0, got) || got != h.size()) return;
    if (!files::read_at(f.fd(), dir.data(), dir.size(), kDirOffset, got) || got != dir.size()) return;
    const uint32_t entries = get_be32(h.data() + 20), count = get_be32(h.data() + 16);
    if (get_be32(h.data() + 12) != m || get_be32(h.data() + kHeaderSum) != check_sum(h.data(), kHeaderSum)) return;
    // A damaged probe is never written again with a sum that would bless it.
    for (uint32_t s = 0; s < probes_of(m); ++s) {
      const unsigned char* p = dir.data() + kProbeSize * s;
      if (get_be32(p + kProbeSum) != check_sum(p, kProbeSum)) return;
    }

    // The probe that ended at k now goes on to the next free slot. The
    // taken slots passed on the way must hold none of the hashes whose
    // probes now reach them, or their lists would grow: then leave it.
    std::array<uint64_t, 1024> seen{};
    uint32_t next = kNoFreeSlot;
    {
      SlotReader slots(dic.fp_x.fd(), m);
      for (uint32_t n = k + 1 == m ? 0 : k + 1, steps = 0; steps < m; ++steps, n = n + 1 == m ? 0 : n + 1) {
        uint32_t lu = 0, off = 0;
        if (!slots.get(n, lu, off)) return;
        if (lu == 0 && off == 0) {
          next = n;
          break;
        }
        seen[(lu & 0xFFFF) >> 6] |= uint64_t{1} << (lu & 63);
      }
    }
    // The record's line as lookups will read it.
    Line line{};
    if (!files::read_at(dic.fp_d.fd(), line.data(), kMaxLine, offset, got)) return;
    size_t len = got;
    if (const void* lf = std::memchr(line.data(), '\n', len))
      len = static_cast<size_t>(static_cast<const char*>(lf) - line.data()) + 1;
    uint32_t flag = 0;
    const uint32_t print = line_print(reinterpret_cast<const unsigned char*>(line.data()), len, flag);

    std::vector<unsigned char> list;
    uint32_t new_first = entries;
    bool have_list = false;
    ProbePlan grown;
    uint32_t grown_sum = 0;
    for (uint32_t s = 0; s < probes_of(m); ++s) {
      unsigned char* p = dir.data() + kProbeSize * s;
      ProbePlan plan = get_plan(p);
      const uint32_t h = slot_of_probe(s, m);
      if (plan.free != k) continue;
      if (seen[(h & 0xFFFF) >> 6] >> (h & 63) & 1) return;
      if (h == hs) {
        if (!have_list) {
          if (plan.first > entries || plan.count > entries - plan.first) return;
          list.resize(size_t{plan.count + 1} * kEntrySize);
          if (!files::read_at(f.fd(), list.data(), size_t{plan.count} * kEntrySize,
                              entries_offset(m) + kEntrySize * plan.first, got) ||
              got != size_t{plan.count} * kEntrySize ||
              check_sum(list.data(), size_t{plan.count} * kEntrySize) != get_be32(p + 16))
            return;
          put_be32(list.data() + size_t{plan.count} * kEntrySize, static_cast<uint32_t>(offset) | flag);
          put_be32(list.data() + size_t{plan.count} * kEntrySize + 4, print);
          grown = {new_first, plan.count + 1, k >= hs ? plan.count + 1 : plan.before, next};
          grown_sum = check_sum(list.data(), list.size());
          have_list = true;
        }
        put_plan(p, grown, grown_sum);
      } else {
        plan.free = next;
        put_plan(p, plan);
      }
    }
    if (!have_list) return;  // hs's probe did not end at k: not this companion's index
    const uint32_t total = new_first + static_cast<uint32_t>(list.size() / kEntrySize);
    files::Status idx, d;
    if (!index_status(dic, idx, d)) return;
    put_header(h, m, count, total, idx, d);
    // The new list and probes first; the header that makes them valid last.
    if (!files::write_at(f.fd(), list.data(), list.size(), entries_offset(m) + kEntrySize * new_first) ||
        !files::write_at(f.fd(), dir.data(), dir.size(), kDirOffset) || !files::write_at(f.fd(), h.data(), h.size(), 0))
      return;
  } catch (const std::bad_alloc&) {
  }
}

}  // namespace addin::dict
