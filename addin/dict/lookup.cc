// Looking one candidate up: probe the index from the candidate's hash,
// read the dictionary line at each slot of that hash, compare headwords,
// and split the line of a hit.
#include "addin/dict/lookup.h"

#include <cstdio>
#include <cstring>

#include "addin/dict/companion.h"
#include "addin/dict/dict_text.h"
#include "addin/dict/index_format.h"
#include "addin/dict/messages.h"
#include "addin/dict/slot_reader.h"
#include "addin/dict/slot_skip.h"
#include "addin/host/adi.h"
#include "addin/state/file_reason.h"
#include "addin/state/run_end.h"
#include "platform/files/files.h"
#include "platform/text/key.h"
#include "platform/text/sjis.h"

namespace addin::dict {

namespace {

// A damaged index: deleting it brings a fresh build at the next start.
[[noreturn]] void end_unusual(const Dictionary& dic) {
  end_run_for_file(msg::kUnusual, dic.f_inx.data(), "delete it to have it rebuilt");
}

// Reads the line at offset into dic.str_d; its length, 0 when the offset
// lies outside the dictionary.
size_t read_line_at(Dictionary& dic, uint64_t offset, uint64_t dic_size) {
  dic.str_d[0] = '\0';
  if (offset >= dic_size) return 0;
  size_t len = 0;
  if (!platform::files::read_at(dic.fp_d.fd(), dic.str_d.data(), kMaxLine, offset, len)) len = 0;
  if (const void* lf = std::memchr(dic.str_d.data(), '\n', len))
    len = static_cast<size_t>(static_cast<const char*>(lf) - dic.str_d.data()) + 1;
  dic.str_d[len] = '\0';
  return len;
}

// Part code and meaning of a hit whose headword ends at j.
void split_line(Dictionary& dic, size_t len, size_t j) {
  const auto* line = reinterpret_cast<const unsigned char*>(dic.str_d.data());
  size_t k = skip_separators(line, len, j);
  dic.str_op[0] = '\0';
  if (dic.Part != 0) {
    size_t end = k;
    while (end < len && !is_line_end(line[end]) && separator_width(line + end, len - end) == 0) ++end;
    const size_t keep = platform::text::fit_chars(dic.str_d.data() + k, end - k, dic.str_op.size() - 1);
    std::memcpy(dic.str_op.data(), dic.str_d.data() + k, keep);
    dic.str_op[keep] = '\0';
    k = skip_separators(line, len, end);
  }
  // The meaning with its line end; a lone LF becomes CR LF, so readers
  // of the meaning need know only one line end. It fits: k >= 1.
  size_t rest = len - k;
  const bool lone_lf = rest > 0 && line[len - 1] == '\n' && (rest < 2 || line[len - 2] != '\r');
  if (lone_lf) --rest;
  if (rest > dic.str_m.size() - 3) rest = dic.str_m.size() - 3;
  std::memcpy(dic.str_m.data(), dic.str_d.data() + k, rest);
  if (lone_lf) {
    dic.str_m[rest++] = '\r';
    dic.str_m[rest++] = '\n';
  }
  dic.str_m[rest] = '\0';
}

// Compares the headword of the line at offset with the candidate; at a
// match fills str_e, str_op and str_m.
bool match_line(const Capture& cap, Dictionary& dic, uint64_t offset, uint64_t dic_size) {
  // A slot at a further piece of an over-long line (an older build filed
  // such pieces) names no record.
  if (offset > 0) {
    char before = '\n';
    size_t got = 0;
    if (platform::files::read_at(dic.fp_d.fd(), &before, 1, offset - 1, got) && got == 1 && before != '\n')
      return false;
  }
  const size_t len = read_line_at(dic, offset, dic_size);
  int j = 0;
  const Headword kind = scan_headword(reinterpret_cast<const unsigned char*>(dic.str_d.data()), len, j);
  if (kind == Headword::kTooLong) end_run_with_message(msg::kWordTooLong);
  if (kind == Headword::kNoRecord) return false;
  const size_t cand = strnlen(cap.str.data(), cap.str.size() - 1);
  if (static_cast<size_t>(j) != cand || std::memcmp(dic.str_d.data(), cap.str.data(), cand) != 0) return false;
  std::memcpy(dic.str_e.data(), dic.str_d.data(), static_cast<size_t>(j));
  dic.str_e[j] = '\0';
  split_line(dic, len, static_cast<size_t>(j));
  return true;
}

// The probe as the companion describes it: the same lines read in the
// same order, the same notices, less the slots of other hashes. An entry
// whose print differs from the candidate's holds another headword, and a
// full probe would read its line only to pass it.
bool probe_by_plan(const Capture& cap, Dictionary& dic, uint32_t hs, const ProbePlan& plan, uint64_t dic_size) {
  const uint32_t print = headword_print(cap.str.data(), strnlen(cap.str.data(), cap.str.size() - 1));
  const unsigned char* e = dic.plan_entries.data();
  auto hit = [&](uint32_t i) {
    const uint32_t field = get_be32(e + 8 * size_t{i});
    if ((field & kReadAlways) == 0 && get_be32(e + 8 * size_t{i} + 4) != print) return false;
    return match_line(cap, dic, field & ~kReadAlways, dic_size);
  };
  dic.SeekNo = 0;
  for (uint32_t i = 0; i < plan.before; ++i)
    if (hit(i)) return true;
  if (plan.free == kNoFreeSlot || plan.free < hs) {
    host::Adi_Msg(msg::kWrap, host::kMsgWaitKey);
    dic.SeekNo = 1;
    for (uint32_t i = plan.before; i < plan.count; ++i)
      if (hit(i)) return true;
    if (plan.free == kNoFreeSlot) end_unusual(dic);
  }
  // A hash-0 headword on the first line has a slot that reads as free.
  return hs == 0 && match_line(cap, dic, 0, dic_size);
}

int bounded_size(int size) { return size < 0 ? 0 : (size > kWordSize - 1 ? kWordSize - 1 : size); }

// The first byte of the mapped candidate that no key may hold, or -1.
int refused_key_byte(const Word& str_conv, int size) {
  for (int i = 0; i < size; ++i)
    if (!platform::text::hashable_key_byte(static_cast<unsigned char>(str_conv[static_cast<size_t>(i)]))) return i;
  return -1;
}

}  // namespace

bool hashable(const Word& str, int size) {
  Word conv{};
  StrConv(str.data(), conv);
  return refused_key_byte(conv, bounded_size(size)) < 0;
}

bool lookup_candidate(const Capture& cap, Dictionary& dic) {
  StrConv(cap.str.data(), dic.str_conv);
  const int size = bounded_size(cap.size);
  if (const int i = refused_key_byte(dic.str_conv, size); i >= 0) {
    msg::Numbered m{};
    std::snprintf(m.data(), m.size(), msg::kWrongChar,
                  static_cast<unsigned char>(dic.str_conv[static_cast<size_t>(i)]));
    end_run_with_message(m.data());
  }
  const uint32_t M = dic.ModSize;
  const uint16_t sum = hash_sum(dic.str_conv, size);
  const uint32_t hs = hash_of_sum(sum, M);

  platform::files::Status d;
  const bool known = platform::files::status(dic.fp_d.fd(), d);
  const uint64_t dic_size = known ? d.size : 0;
  ProbePlan plan;
  if (known && companion_current(dic, d)) {
    const PlanRead got = read_plan(dic, sum, hs, plan);
    if (got == PlanRead::kRead || (got == PlanRead::kDamaged && repair_companion(dic, sum, hs, plan)))
      return probe_by_plan(cap, dic, hs, plan, dic_size);
  }
  follow_index(dic.scanned, dic.fp_x.fd(), dic.Dic, M);
  SlotReader slots(dic.fp_x.fd(), M, dic.scanned.block);

  uint32_t n = hs;
  dic.SeekNo = 0;
  for (;;) {
    if (n == M && dic.SeekNo == 0) {
      host::Adi_Msg(msg::kWrap, host::kMsgWaitKey);
      dic.SeekNo = 1;
      n = 0;
    }
    if (n == hs && dic.SeekNo == 1) end_unusual(dic);
    // Slots of other hashes are passed without reading the dictionary,
    // and those an earlier probe of this run read, without reading them.
    const Segment seg = next_segment(dic.scanned, n, dic.SeekNo == 0 ? M : hs, hs);
    if (seg.known) {
      n = seg.end;
      continue;
    }
    if (!slots.scan(n, seg.end, hs, n, seg.record)) end_unusual(dic);
    if (n == seg.end) continue;
    uint32_t lu = 0, offset = 0;
    if (!slots.get(n, lu, offset)) end_unusual(dic);
    if (lu == 0 && offset == 0) {
      // A free slot ends the probe. A hash-0 headword on the first line
      // has a slot that reads as free, so that line is compared here.
      remember_stretch(dic.scanned, hs, n);
      return hs == 0 && match_line(cap, dic, 0, dic_size);
    }
    if (match_line(cap, dic, offset, dic_size)) return true;
    ++n;
  }
}

}  // namespace addin::dict
