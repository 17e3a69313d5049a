// The index builder: a count pass, then one pass that files every record
// into a table held in memory, written out once and renamed into place.
#include "addin/dict/makeinx.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "addin/dict/companion.h"
#include "addin/dict/dict_lock.h"
#include "addin/dict/dict_text.h"
#include "addin/dict/index_file.h"
#include "addin/dict/index_format.h"
#include "addin/dict/index_place.h"
#include "addin/dict/index_stamp.h"
#include "addin/dict/messages.h"
#include "addin/dict/slot_table.h"
#include "addin/host/adi.h"
#include "addin/state/bounded_text.h"
#include "addin/state/file_reason.h"
#include "addin/state/run_end.h"
#include "platform/files/files.h"
#include "platform/text/sjis.h"

namespace addin::dict {

namespace {

constexpr size_t kMsgSize = 310;
using MsgBuffer = std::array<char, kMsgSize>;

void show_progress(MsgBuffer& m) { host::Adi_Msg(m.data(), host::kMsgNoWait); }

[[noreturn]] void end_dic_read(Dictionary& dic) {
  msg::Numbered m{};
  std::snprintf(m.data(), m.size(), msg::kDicCantRead, dic.Dic);
  end_run_with_message(m.data());
}

// What the count pass saw that makes a dictionary read wrongly: line ends
// of CR alone (the file is then one long line), and headwords that are
// not Shift-JIS (a file in another encoding).
struct Findings {
  bool cr_alone = false;
  uint32_t bad_headwords = 0;
};
constexpr uint32_t kFewBadHeadwords = 3;  // more than this is worth a notice

bool is_sjis(const unsigned char* p, size_t n) {
  for (size_t i = 0; i < n;) {
    const unsigned char c = p[i];
    if (platform::text::is_lead_byte(c)) {
      if (i + 1 >= n || !platform::text::is_trail_byte(p[i + 1])) return false;
      i += 2;
    } else {
      if (c == 0x80 || c == 0xA0 || c >= 0xFD) return false;
      ++i;
    }
  }
  return true;
}

void look_at(const char* text, size_t len, Findings& f) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  for (const char* cr = static_cast<const char*>(std::memchr(text, '\r', len)); cr && !f.cr_alone;
       cr = static_cast<const char*>(std::memchr(cr + 1, '\r', len - static_cast<size_t>(cr + 1 - text))))
    if (cr + 1 < text + len && cr[1] != '\n') f.cr_alone = true;
  int hw_len = 0;
  if (scan_headword(bytes, len, hw_len) == Headword::kFound && !is_sjis(bytes, static_cast<size_t>(hw_len)))
    ++f.bad_headwords;
}

// One notice, naming the file and what was found; the build goes on.
void show_findings(const Dictionary& dic, const Findings& f) {
  std::string what;
  if (f.cr_alone) what = "line ends of CR alone";
  if (f.bad_headwords > kFewBadHeadwords) {
    if (!what.empty()) what += "; ";
    what += std::to_string(f.bad_headwords) + " headwords not in Shift-JIS";
  }
  if (what.empty()) return;
  host::Adi_Msg(with_reason(msg::kCheckDictionary, dic.f_dic.data(), what.c_str()).c_str(), host::kMsgWaitKey);
}

uint32_t count_pass(Dictionary& dic, LineReader& in, Findings& found) {
  Line line{};
  MsgBuffer m{};
  uint32_t n = 0;
  uint64_t offset = 0;
  // A read takes at most kMaxLine bytes: a larger file has more lines than
  // any table takes, known without reading it (a sparse giant).
  uint64_t size = 0;
  if (platform::files::size_of(dic.fp_d.fd(), size) && size > uint64_t{kMaxWords - 1} * kMaxLine) return kMaxWords;
  // Past the largest table the outcome is known: an endless or sparse
  // file is not read to its end.
  bool continuation = false;
  while (!in.at_end() && n < kMaxWords) {
    const size_t len = in.read(line.data(), offset);
    if (in.failed()) end_dic_read(dic);
    if (!continuation) look_at(line.data(), len, found);
    continuation = len == static_cast<size_t>(kMaxLine) && line[len - 1] != '\n';
    if (n % 1000 == 0) {
      std::snprintf(m.data(), m.size(), msg::kCounting, static_cast<unsigned long>(n), "");
      AppendUntilFull(m).append(line.data());
      show_progress(m);
    }
    ++n;
  }
  return n;
}

void write_all(const IndexTarget& target, const void* data, size_t size, uint64_t at) {
  if (!target.write(data, size, at)) end_run_with_message(msg::kIndexCantWrite);
}

// The headword that is too long, with its line number and first bytes, so
// that the user can find the record.
[[noreturn]] void end_word_too_long(const char* line, uint64_t line_no) {
  char where[32];
  std::snprintf(where, sizeof where, " line %llu: ", static_cast<unsigned long long>(line_no));
  std::string m = std::string(msg::kBuildWordTooLong) + where;
  constexpr char kEllipsis[] = "\x81\x63";  // "…"
  const size_t room = kMessageWidth > m.size() + 2 ? kMessageWidth - m.size() - 2 : 0;
  m.append(line, platform::text::fit_chars(line, std::strlen(line), room));
  end_run_with_message((m + kEllipsis).c_str());
}

void file_records(Dictionary& dic, SlotTable& table, uint32_t n, uint32_t m, std::vector<CompanionSlot>& slots) {
  LineReader in(dic.fp_d.fd());
  Line line{};
  Word headword{};
  Word conv{};
  MsgBuffer mb{};
  uint32_t Wno = 1;
  uint64_t offset = 0;
  uint64_t line_no = 0;       // of the line the read belongs to, from 1
  bool continuation = false;  // the read is a further piece of a longer line
  while (!in.at_end()) {
    const size_t len = in.read(line.data(), offset);
    if (in.failed()) end_dic_read(dic);
    // The remaining pieces of an over-long line are never records: only
    // its first piece, the meaning cut at the read limit, is.
    const bool piece = continuation;
    if (!piece) ++line_no;
    continuation = len == static_cast<size_t>(kMaxLine) && line[len - 1] != '\n';
    if (piece) continue;
    const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
    int hw_len = 0;
    const Headword kind = scan_headword(bytes, len, hw_len);
    if (kind == Headword::kNoRecord) continue;
    if (kind == Headword::kTooLong) end_word_too_long(line.data(), line_no);
    std::memcpy(headword.data(), line.data(), static_cast<size_t>(hw_len));
    headword[hw_len] = '\0';
    StrConv(headword.data(), conv);
    const uint32_t hs = hash(conv, hw_len, m);
    if (offset_too_big(offset)) host::Adi_Msg(msg::kDicTooBig, host::kMsgWaitKey);
    uint32_t k = 0;
    if (!table.insert(hs, static_cast<uint32_t>(offset), &k)) end_run_with_message(msg::kTableFull);
    // A hash-0 record on the first line leaves its slot free: no entry.
    if ((hs != 0 || offset != 0) && wants_companion(m))
      slots.push_back(
          {hs, k, static_cast<uint32_t>(offset), headword_print(headword.data(), static_cast<size_t>(hw_len))});
    std::snprintf(mb.data(), mb.size(), msg::kIndexing, static_cast<unsigned long>(Wno), static_cast<unsigned long>(n),
                  static_cast<unsigned long>(hs), headword.data());
    show_progress(mb);
    ++Wno;
  }
}

// True when the dictionary's name still stands for the open file, and that
// file is as it was when the build read it.
bool still_in_place(const Dictionary& dic, const platform::files::Status& read) {
  platform::files::Status now, named;
  return platform::files::status(dic.fp_d.fd(), now) && platform::files::same_state(read, now) &&
         platform::files::status_of(dic.f_dic.data(), named) && platform::files::same_file(named, now);
}

enum class Waited { kSame, kChanged, kReplaced };

// Shows "Hit any key" without holding the dictionary's lock, so that other
// runs on it go on while the user is away, and takes the lock again. Then
// tells whether the dictionary is as it was counted, was changed (the count
// must be made again) or was replaced by another file under its name.
Waited wait_for_key_unlocked(Dictionary& dic, const Findings& found) {
  platform::files::Status before;
  const bool known = platform::files::status(dic.fp_d.fd(), before);
  unlock_dictionary(dic);
  show_findings(dic, found);
  host::Adi_Msg(msg::kFormatting, host::kMsgWaitKey);
  lock_dictionary(dic);
  platform::files::Status named;
  if (platform::files::status_of(dic.f_dic.data(), named) && !platform::files::same_file(named, before))
    return Waited::kReplaced;
  return known && still_in_place(dic, before) ? Waited::kSame : Waited::kChanged;
}

}  // namespace

bool makeinx(Dictionary& dic, IndexTarget& target) {
  uint32_t n = 0, m = 0;
  platform::files::Status read;  // the dictionary as the build reads it
  for (bool waited = false;;) {
    if (!platform::files::status(dic.fp_d.fd(), read)) end_dic_read(dic);
    LineReader count_in(dic.fp_d.fd());
    Findings found;
    n = count_pass(dic, count_in, found);
    dic.WordSize = n;
    m = table_size(n);
    if (m == 0) {
      // The magic and the count alone go into place, so the next start
      // stops at once.
      unsigned char head[kHeaderSize];
      put_index_header(head, n);
      write_all(target, head, kCountOffset + 4, 0);
      if (!still_in_place(dic, read)) return false;
      if (!target.commit()) end_run_for_file(msg::kIndexCantCreate, dic.f_inx.data(), std::strerror(errno));
      platform::files::Status idx;
      if (platform::files::status(target.fd(), idx)) write_stamp(dic.f_inx.data(), read, idx);
    }
    CalcMsize(dic, n);  // ends the run for a count that is too large
    // Counted again after another run changed the dictionary: the user
    // has already pressed the key.
    if (waited) break;
    const Waited w = wait_for_key_unlocked(dic, found);
    if (w == Waited::kReplaced) return false;
    if (w == Waited::kSame) break;
    waited = true;
  }
  // While the lock was not held, another run may have cleared the
  // temporary file away as stale.
  if (!target.recreate_if_removed()) end_run_for_file(msg::kIndexCantCreate, dic.f_inx.data(), std::strerror(errno));

  std::unique_ptr<SlotTable> table;
  std::vector<CompanionSlot> slots;
  try {
    table = std::make_unique<SlotTable>(m, n);
    if (wants_companion(m)) slots.reserve(n);
    file_records(dic, *table, n, m, slots);
  } catch (const std::bad_alloc&) {
    end_run_with_message(msg::kNoMemory);
  }
  write_all(target, table->bytes().data(), table->bytes().size(), 0);
  // An index of a text that is no longer the dictionary must never take
  // its name.
  if (!still_in_place(dic, read)) return false;
  if (!target.commit()) end_run_for_file(msg::kIndexCantCreate, dic.f_inx.data(), std::strerror(errno));
  dic.fp_x = target.take_file();
  table->release_bytes();
  platform::files::Status idx;
  if (platform::files::status(dic.fp_x.fd(), idx)) write_stamp(dic.f_inx.data(), read, idx);
  // A record past 2 GiB has no exact entry: such a dictionary goes without.
  const bool representable =
      std::none_of(slots.begin(), slots.end(), [](const CompanionSlot& s) { return (s.offset & kReadAlways) != 0; });
  if (representable && wants_companion(m))
    write_companion(dic, slots, [&](uint32_t h) { return table->first_free(h); });
  return true;
}

bool build_index(Dictionary& dic) {
  platform::files::Status old{};
  const bool had_index = dic.fp_x.is_open() && platform::files::status(dic.fp_x.fd(), old);
  dic.fp_x.close();
  // A build is when temporary files of a killed one are looked for: it
  // holds the lock, and a killed build leaves its reason to build behind.
  remove_stale_temps(dic.f_inx.data(), companion_path(dic.f_inx.data()).c_str());
  IndexTarget target(dic.f_inx.data());
  if (!target.create()) {
    std::string why = std::strerror(errno);
    if (!writable_place(dic.f_dic.data())) why += msg::kCacheWayOut;
    end_run_for_file(msg::kIndexCantCreate, dic.f_inx.data(), why.c_str());
  }
  try {
    return makeinx(dic, target);
  } catch (const RunEnd&) {
    // The outdated index goes, so that no run takes it for current; but
    // only while its name is still the one this run found, never what
    // another run has put in place meanwhile.
    platform::files::Status named;
    if (!target.committed() && had_index && platform::files::status_of(dic.f_inx.data(), named) &&
        platform::files::same_file(named, old)) {
      unlink(dic.f_inx.data());
      unlink(companion_path(dic.f_inx.data()).c_str());
      unlink(stamp_path(dic.f_inx.data()).c_str());
    }
    throw;
  }
}

}  // namespace addin::dict
