// Registration: the record typed by the user goes to the end of the
// dictionary and, unless the table size would change, into the index.
//
// A run may be killed, or the power lost, at any point of it, so the
// writes reach the disk in an order from which the next run always gives
// the right answer: the index is marked outdated, the record's slot
// written, the record appended, each synced before the next, and only
// then is the index marked current. Stopped in between, the next run
// finds an outdated index and rebuilds it, record included. The slot goes
// first because writing it makes the index's time now, which a power
// loss may keep without the slot: a slot whose record never came names
// no line and is never found, a record without its slot would be lost.
#include "addin/dict/regist.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "addin/dict/companion.h"
#include "addin/dict/dict_lock.h"
#include "addin/dict/dict_text.h"
#include "addin/dict/index_file.h"
#include "addin/dict/index_format.h"
#include "addin/dict/index_place.h"
#include "addin/dict/index_stamp.h"
#include "addin/dict/messages.h"
#include "addin/dict/write_inxf.h"
#include "addin/host/adi.h"
#include "addin/state/captured_word.h"
#include "addin/state/run_end.h"
#include "platform/files/files.h"
#include "platform/text/sjis.h"

namespace addin::dict {

namespace files = platform::files;

namespace {

constexpr uint16_t kCancelled = 0xFFFF;
// The record's line input: an input field of 78 columns, at most 160 bytes,
// and a fifth value whose meaning is the host's.
constexpr uint16_t kRecordFieldWidth = 78;
constexpr uint16_t kRecordMaxBytes = 160;
constexpr uint16_t kRecordInputFifth = 0;
constexpr size_t kRecordSize = 240;  // optional CR LF, line, CR LF, NUL

// Where the record goes: over a final 1Ah, after a CR LF put in front of
// an unended last line.
struct Tail {
  uint64_t L = 0;          // the dictionary's length
  uint64_t P = 0;          // where the record's bytes start
  bool over_mark = false;  // P is the place of a final 1Ah
  bool needs_break = false;
};

bool read_tail(int fd, Tail& t) {
  if (!files::size_of(fd, t.L)) return false;
  unsigned char last = 0, before = 0;
  size_t got = 0;
  if (t.L > 0 && (!files::read_at(fd, &last, 1, t.L - 1, got) || got != 1)) return false;
  t.over_mark = t.L > 0 && last == kEofMark;
  t.P = t.over_mark ? t.L - 1 : t.L;
  if (t.P > 0 && (!files::read_at(fd, &before, 1, t.P - 1, got) || got != 1)) return false;
  t.needs_break = t.P > 0 && before != '\n';
  return true;
}

// The count a rebuild would make of the dictionary once the record is
// in: its lines as the builder counts them, and one or two more.
bool count_after(int fd, const Tail& t, uint32_t& count) {
  LineReader in(fd);
  Line line{};
  uint64_t offset = 0;
  uint32_t n = 0;
  while (!in.at_end() && n < kMaxWords) {
    in.read(line.data(), offset);
    if (in.failed()) return false;
    ++n;
  }
  count = n + (t.needs_break ? 2 : 1);
  return true;
}

// True when the record would take the dictionary past the largest table:
// the next rebuild would then refuse it. Only the largest table can be
// near that count; its exact count is taken from the text, since other
// runs' registrations since the build are not in the header.
bool too_full(Dictionary& dic, const Tail& t) {
  if (dic.ModSize != table_size(kMaxWords - 1)) return false;
  uint32_t count = 0;
  if (!count_after(dic.fp_d.fd(), t, count)) return false;
  return table_size(count) == 0;
}

// Where the record's line will start.
uint64_t record_offset(const Tail& t) { return t.P + (t.needs_break ? 2 : 0); }

// Appends the record; false when the file could not take it, after
// putting its bytes back as they were.
bool append_record(int fd, const Tail& t, const char* line) {
  std::array<char, kRecordSize> str_r{};
  size_t n = 0;
  if (t.needs_break) {
    str_r[n++] = '\r';
    str_r[n++] = '\n';
  }
  const size_t room = str_r.size() - 1 - n - 2;
  const size_t keep = platform::text::fit_chars(line, std::strlen(line), room);
  std::memcpy(str_r.data() + n, line, keep);
  n += keep;
  str_r[n++] = '\r';
  str_r[n++] = '\n';

  if (!files::write_at(fd, str_r.data(), n, t.P) || !files::sync(fd)) {
    if (files::truncate(fd, t.L) && t.over_mark) {
      const char mark = static_cast<char>(kEofMark);
      files::write_at(fd, &mark, 1, t.L - 1);
    }
    return false;
  }
  return true;
}

// Whether slot k is free, or made free again and synced.
bool slot_free_again(int idx, uint32_t k) {
  uint32_t hash = 0, offset = 0;
  if (read_slot(idx, k, hash, offset) && hash == 0 && offset == 0) return true;
  return write_slot(idx, k, 0, 0) && files::sync(idx);
}

[[noreturn]] void end_read_only(const Dictionary& dic, const char* why) {
  const char* slash = std::strrchr(dic.f_dic.data(), '/');
  const char* base = slash ? slash + 1 : dic.f_dic.data();
  const std::string m = std::string(msg::kDicReadOnly) + " (" + base + ": " + why + ")";
  end_run_with_message(m.c_str());
}
[[noreturn]] void end_read_only(const Dictionary& dic, int error) { end_read_only(dic, std::strerror(error)); }

constexpr char kInstalled[] = "installed with the package";

bool read_only_error(int error) { return error == EACCES || error == EPERM || error == EROFS; }

// The dictionary is open for reading only; the record goes through a
// descriptor of its own, on the same file.
files::File open_for_append(const Dictionary& dic) {
  if (installed_place(dic.f_dic.data())) end_read_only(dic, kInstalled);
  files::File out = files::open_existing(dic.f_dic.data(), files::Access::kUpdate);
  if (!out.is_open()) {
    if (read_only_error(errno)) end_read_only(dic, errno);
    end_run_with_message(msg::kDicCantWrite);
  }
  files::Status open_st, out_st;
  if (!files::status(dic.fp_d.fd(), open_st) || !files::status(out.fd(), out_st) || open_st.dev != out_st.dev ||
      open_st.ino != out_st.ino)
    end_run_with_message(msg::kDicCantWrite);  // replaced since it was searched
  return out;
}

// Whether a record of word came into the dictionary after this run checked
// its index: another run registered it while this one was asking. Such a
// record starts at the checked length, or a byte before it where it took
// the place of a final 1Ah; the byte before that tells whether a line
// starts there.
bool registered_meanwhile(const Dictionary& dic, const Tail& t, const char* word, size_t wlen) {
  const uint64_t C = dic.checked_size;
  if (t.L <= C) return false;
  const uint64_t start = C > 0 ? C - 1 : 0, from = start > 0 ? start - 1 : 0;
  std::string text(t.L - from, '\0');
  size_t got = 0;
  if (!files::read_at(dic.fp_d.fd(), text.data(), text.size(), from, got)) return false;
  text.resize(got);
  size_t at = static_cast<size_t>(start - from);
  if (at > 0 && text[at - 1] != '\n') {
    const size_t lf = text.find('\n', at);
    if (lf == std::string::npos) return false;
    at = lf + 1;
  }
  while (at < text.size()) {
    const size_t lf = text.find('\n', at);
    const size_t end = lf == std::string::npos ? text.size() : lf + 1;
    int j = 0;
    const auto* line = reinterpret_cast<const unsigned char*>(text.data() + at);
    if (scan_headword(line, end - at, j) == Headword::kFound && static_cast<size_t>(j) == wlen &&
        std::memcmp(line, word, wlen) == 0)
      return true;
    at = end;
  }
  return false;
}

// Another run's build may have put a new index in place since this run
// opened its own; the slot then belongs in the new one.
void follow_replaced_index(Dictionary& dic) {
  files::Status open_st, named_st;
  if (!files::status(dic.fp_x.fd(), open_st) || !files::status_of(dic.f_inx.data(), named_st)) return;
  if (files::same_file(open_st, named_st)) return;
  files::File fresh = files::open_existing(dic.f_inx.data(), files::Access::kUpdate);
  if (!fresh.is_open()) return;
  IndexHeader head;
  if (!read_index_header(fresh.fd(), head) || !head.magic || !head.has_count) return;
  const uint32_t m = table_size(head.count);
  if (m == 0) return;
  dic.fp_x = std::move(fresh);
  dic.WordSize = head.count;
  dic.ModSize = m;
  dic.companion.close();
}

// The index holds every record of the dictionary as it is now.
void restamp(const Dictionary& dic) {
  files::Status d, idx;
  if (files::status(dic.fp_d.fd(), d) && files::status(dic.fp_x.fd(), idx)) write_stamp(dic.f_inx.data(), d, idx);
}

}  // namespace

void regist(Dictionary& dic, const char* word, int CharAtr) {
  Word w{};
  std::strncpy(w.data(), word, w.size() - 1);
  const size_t wlen = std::strlen(w.data());

  const size_t head = platform::text::fit_chars(w.data(), wlen, dic.str_d.size() - 2);
  std::memcpy(dic.str_d.data(), w.data(), head);
  dic.str_d[head] = ' ';
  dic.str_d[head + 1] = '\0';
  const char* prompt = CharAtr == kCharAtrDoubleByte ? msg::kFormPlain : msg::kFormWithPart;
  if (host::Adi_SGetS(dic.str_d.data(), prompt, kRecordFieldWidth, kRecordMaxBytes, kRecordInputFifth) == kCancelled)
    return;
  dic.str_d.back() = '\0';
  // The line as typed, without any line end the host may have left.
  dic.str_d[std::strcspn(dic.str_d.data(), "\r\n")] = '\0';

  const DictionaryLock lock(dic);
  const files::File out = open_for_append(dic);
  follow_replaced_index(dic);
  Tail tail;
  if (!read_tail(dic.fp_d.fd(), tail)) end_run_with_message(msg::kDicCantWrite);
  if (too_full(dic, tail)) end_run_with_message(msg::kDicFull);
  if (registered_meanwhile(dic, tail, w.data(), wlen)) {
    host::Adi_Msg(msg::kRegisteredMeanwhile, host::kMsgWaitKey);
    return;
  }
  // Whether the companion holds for the files as they are before the
  // first write, which only the lock makes sure of.
  open_companion(dic);

  const int idx = dic.fp_x.fd();
  mark_outdated(idx);
  if (!dic.index_read_only && !files::sync(idx)) end_run_with_message(msg::kIndexCantWrite);
  const uint64_t offset = record_offset(tail);
  const uint32_t c = dic.WordSize + 1;
  uint32_t hs = 0, k = 0;
  Filed filed = Filed::kTableFull;
  const bool into_index = !dic.index_read_only && c < kMaxWords && !table_changes_at(c);
  if (into_index) {
    StrConv(w.data(), dic.str_conv);
    hs = hash(dic.str_conv, static_cast<int>(wlen), dic.ModSize);
    filed = WriteInxf(dic, offset, hs, k);
    if (filed == Filed::kInSlot && !files::sync(idx)) filed = Filed::kNotWritten;
  }
  // The record goes in whatever became of its slot: the index is only
  // the way to it, and an outdated one is rebuilt.
  if (!append_record(out.fd(), tail, dic.str_d.data())) {
    // Current again only once nothing of the registration is left in it:
    // the text is as it was indexed.
    if (!into_index || filed == Filed::kTableFull || slot_free_again(idx, k)) {
      mark_current(idx);
      restamp(dic);
    }
    end_run_with_message(msg::kDicCantWrite);
  }

  if (dic.index_read_only) {
    // Another user's index: the next start builds one of this user's.
    host::Adi_Msg(msg::kNextStart, host::kMsgWaitKey);
    return;
  }
  dic.WordSize = c;
  if (c >= kMaxWords) {
    host::Adi_Msg(msg::kTooBig, host::kMsgWaitKey);
    return;
  }
  if (table_changes_at(c)) {
    host::Adi_Msg(msg::kNextStart, host::kMsgWaitKey);  // left outdated: the next start rebuilds it
    return;
  }
  // The record is in; the next start rebuilds the index.
  if (filed == Filed::kTableFull) end_run_with_message(msg::kTableFull);
  if (filed == Filed::kNotWritten) end_run_with_message(msg::kIndexCantWrite);
  mark_current(idx);
  restamp(dic);
  companion_add(dic, hs, k, offset);
  dic.str_d[0] = '\0';
}

void refuse_read_only(const Dictionary& dic) {
  if (installed_place(dic.f_dic.data())) end_read_only(dic, kInstalled);
  if (access(dic.f_dic.data(), W_OK) != 0 && read_only_error(errno)) end_read_only(dic, errno);
}

}  // namespace addin::dict
