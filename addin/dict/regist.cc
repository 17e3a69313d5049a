// Registration: the record typed by the user goes to the end of the
// dictionary and, unless the table size would change, into the index.
#include "addin/dict/regist.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "addin/dict/dict_lock.h"
#include "addin/dict/dict_text.h"
#include "addin/dict/index_format.h"
#include "addin/dict/makeinx.h"
#include "addin/dict/messages.h"
#include "addin/dict/write_inxf.h"
#include "addin/host/adi.h"
#include "addin/state/run_end.h"
#include "platform/sjis.h"

namespace addin::dict {

namespace {

constexpr uint16_t kCancelled = 0xFFFF;
// The record's line input: an input field of 78 columns, at most 160 bytes,
// and a fifth value whose meaning is the host's.
constexpr uint16_t kRecordFieldWidth = 78;
constexpr uint16_t kRecordMaxBytes = 160;
constexpr uint16_t kRecordInputFifth = 0;
constexpr size_t kRecordSize = 240;  // optional CR LF, line, CR LF, NUL
// Counts at which the table size would change: the index is left for
// the next start's rebuild.
constexpr uint32_t kBoundaries[] = {2000, 4000, 10000, 20000, 40000, 100000};

bool write_at(int fd, const char* data, size_t size, off_t at) {
  while (size > 0) {
    const ssize_t n = pwrite(fd, data, size, at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
    at += n;
  }
  return true;
}

// Appends the record; false when the file could not take it, after
// putting its bytes back as they were.
bool append_record(Dictionary& dic, const char* line, uint64_t& record_offset) {
  const int fd = fileno(dic.fp_d);
  std::fflush(dic.fp_d);
  struct stat st;
  if (fstat(fd, &st) != 0) return false;
  const off_t L = st.st_size;
  char last = 0, before = 0;
  if (L > 0 && pread(fd, &last, 1, L - 1) != 1) return false;
  const bool over_mark = L > 0 && static_cast<unsigned char>(last) == kEofMark;
  const off_t P = over_mark ? L - 1 : L;
  if (P > 0 && pread(fd, &before, 1, P - 1) != 1) return false;

  std::array<char, kRecordSize> str_r{};
  size_t n = 0;
  if (P > 0 && before != '\n') {
    str_r[n++] = '\r';
    str_r[n++] = '\n';
  }
  record_offset = static_cast<uint64_t>(P) + n;
  const size_t room = str_r.size() - 1 - n - 2;
  const size_t keep = sjis::fit_chars(line, std::strlen(line), room);
  std::memcpy(str_r.data() + n, line, keep);
  n += keep;
  str_r[n++] = '\r';
  str_r[n++] = '\n';

  if (!write_at(fd, str_r.data(), n, P) || fsync(fd) != 0) {
    if (ftruncate(fd, L) == 0 && over_mark) {
      const char mark = static_cast<char>(kEofMark);
      write_at(fd, &mark, 1, L - 1);
    }
    return false;
  }
  std::fseek(dic.fp_d, 0, SEEK_END);
  return true;
}

// Another run's build may have put a new index in place since this run
// opened its own; the slot then belongs in the new one.
void follow_replaced_index(Dictionary& dic) {
  struct stat open_st, named_st;
  if (fstat(fileno(dic.fp_x), &open_st) != 0 || stat(dic.f_inx.data(), &named_st) != 0) return;
  if (open_st.st_dev == named_st.st_dev && open_st.st_ino == named_st.st_ino) return;
  std::FILE* fresh = std::fopen(dic.f_inx.data(), "rb+");
  if (!fresh) return;
  unsigned char head[10];
  const bool whole = std::fread(head, 1, sizeof head, fresh) == sizeof head;
  const uint32_t m = whole ? table_size(get_be32(head + kCountOffset)) : 0;
  if (m == 0 || std::memcmp(head, kMagic, kMagicCompared) != 0) {
    std::fclose(fresh);
    return;
  }
  std::fclose(dic.fp_x);
  dic.fp_x = fresh;
  dic.WordSize = get_be32(head + kCountOffset);
  dic.ModSize = m;
}

}  // namespace

void regist(Dictionary& dic, const char* word, int CharAtr) {
  Word w{};
  std::strncpy(w.data(), word, w.size() - 1);
  const size_t wlen = std::strlen(w.data());

  const size_t head = sjis::fit_chars(w.data(), wlen, dic.str_d.size() - 2);
  std::memcpy(dic.str_d.data(), w.data(), head);
  dic.str_d[head] = ' ';
  dic.str_d[head + 1] = '\0';
  const char* prompt = CharAtr == 2 ? msg::kFormPlain : msg::kFormWithPart;
  if (host::Adi_SGetS(dic.str_d.data(), prompt, kRecordFieldWidth, kRecordMaxBytes, kRecordInputFifth) == kCancelled) return;
  dic.str_d.back() = '\0';
  // The line as typed, without any line end the host may have left.
  dic.str_d[std::strcspn(dic.str_d.data(), "\r\n")] = '\0';

  const DictionaryLock lock(dic.fp_d);
  follow_replaced_index(dic);
  uint64_t offset = 0;
  if (!append_record(dic, dic.str_d.data(), offset)) end_run_with_message(msg::kDicCantWrite);

  const uint32_t c = ++dic.WordSize;
  if (std::find(std::begin(kBoundaries), std::end(kBoundaries), c) != std::end(kBoundaries)) {
    host::Adi_Msg(msg::kNextStart, host::kMsgWaitKey);
    return;
  }
  if (c >= kMaxWords) {
    host::Adi_Msg(msg::kTooBig, host::kMsgWaitKey);
    return;
  }
  StrConv(w.data(), dic.str_conv);
  const uint32_t hs = hash(dic.str_conv, static_cast<int>(wlen), dic.ModSize);
  WriteInxf(dic, offset, hs);
  dic.str_d[0] = '\0';
}

}  // namespace addin::dict
