// The index builder: a count pass, then one pass that files every record
// into a table held in memory, written out once and renamed into place.
#include "addin/dict/makeinx.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>

#include "addin/dict/dict_text.h"
#include "addin/dict/index_format.h"
#include "addin/dict/messages.h"
#include "addin/dict/slot_table.h"
#include "addin/host/adi.h"
#include "addin/state/bounded_text.h"
#include "addin/state/run_end.h"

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

uint32_t count_pass(Dictionary& dic, LineReader& in) {
  Line line{};
  MsgBuffer m{};
  uint32_t n = 0;
  uint64_t offset = 0;
  while (!in.at_end()) {
    in.read(line.data(), offset);
    if (in.failed()) end_dic_read(dic);
    if (n % 1000 == 0) {
      std::snprintf(m.data(), m.size(), msg::kCounting, static_cast<unsigned long>(n), "");
      AppendUntilFull(m).append(line.data());
      show_progress(m);
    }
    ++n;
  }
  return n;
}

void write_all(Dictionary& dic, const void* data, size_t size, long at) {
  if (std::fseek(dic.fp_x, at, SEEK_SET) != 0 || std::fwrite(data, 1, size, dic.fp_x) != size ||
      std::fflush(dic.fp_x) != 0)
    end_run_with_message(msg::kIndexCantWrite);
}

}  // namespace

bool IndexTarget::commit() {
  if (std::rename(temp.c_str(), final_name.c_str()) != 0) return false;
  committed = true;
  return true;
}

void makeinx(Dictionary& dic, IndexTarget& target) {
  LineReader count_in(dic.fp_d);
  const uint32_t n = count_pass(dic, count_in);
  dic.WordSize = n;
  const uint32_t m = table_size(n);
  if (m == 0) {
    // The header alone goes into place, so the next start stops at once.
    unsigned char count[4];
    put_be32(count, n);
    write_all(dic, count, 4, kCountOffset);
    if (!target.commit()) end_run_with_message(msg::kIndexCantCreate);
  }
  CalcMsize(dic, n);  // ends the run for a count that is too large
  host::Adi_Msg(msg::kFormatting, host::kMsgWaitKey);

  SlotTable table(m, n);
  LineReader in(dic.fp_d);
  Line line{};
  Word headword{};
  Word conv{};
  MsgBuffer mb{};
  uint32_t Wno = 1;
  uint64_t offset = 0;
  while (!in.at_end()) {
    const size_t len = in.read(line.data(), offset);
    if (in.failed()) end_dic_read(dic);
    const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
    int hw_len = 0;
    const Headword kind = scan_headword(bytes, len, hw_len);
    if (kind == Headword::kNoRecord) continue;
    if (kind == Headword::kTooLong) end_run_with_message(msg::kBuildWordTooLong);
    std::memcpy(headword.data(), line.data(), static_cast<size_t>(hw_len));
    headword[hw_len] = '\0';
    StrConv(headword.data(), conv);
    const uint32_t hs = hash(conv, hw_len, m);
    if (offset > 0x7FFFFFFFu) host::Adi_Msg(msg::kDicTooBig, host::kMsgWaitKey);
    if (!table.insert(hs, static_cast<uint32_t>(offset))) end_run_with_message(msg::kTableFull);
    std::snprintf(mb.data(), mb.size(), msg::kIndexing, static_cast<unsigned long>(Wno),
                  static_cast<unsigned long>(n), static_cast<unsigned long>(hs), headword.data());
    show_progress(mb);
    ++Wno;
  }

  write_all(dic, table.bytes().data(), table.bytes().size(), 0);
  if (!target.commit()) end_run_with_message(msg::kIndexCantCreate);
}

void build_index(Dictionary& dic) {
  if (dic.fp_x) {
    std::fclose(dic.fp_x);
    dic.fp_x = nullptr;
  }
  IndexTarget target;
  target.final_name = dic.f_inx.data();
  target.temp = target.final_name + ".XXXXXX";
  const int fd = mkstemp(target.temp.data());
  if (fd < 0) end_run_with_message(msg::kIndexCantCreate);
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  dic.fp_x = fdopen(fd, "wb+");
  if (!dic.fp_x) {
    close(fd);
    unlink(target.temp.c_str());
    end_run_with_message(msg::kIndexCantCreate);
  }
  try {
    write_all(dic, kMagic, 6, 0);
    makeinx(dic, target);
  } catch (const RunEnd&) {
    if (!target.committed) {
      unlink(target.temp.c_str());
      unlink(target.final_name.c_str());
    }
    throw;
  }
}

}  // namespace addin::dict
