// The checks made when a dictionary is opened: missing, foreign,
// outdated, damaged or current index.
#include "addin/dict/open_dictionary.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "addin/dict/companion.h"
#include "addin/dict/dict_lock.h"
#include "addin/dict/index_file.h"
#include "addin/dict/index_format.h"
#include "addin/dict/index_place.h"
#include "addin/dict/makeinx.h"
#include "addin/dict/messages.h"
#include "addin/state/file_reason.h"
#include "addin/state/run_end.h"

namespace addin::dict {

namespace {

// Successor of dictionary k (index k-1): the next number, when its base
// name is set; 0 ends the chain.
constexpr int kNext[7] = {2, 3, 4, 0, 6, 7, 0};

[[noreturn]] void end_with_number(int Dic, const char* format) {
  msg::Numbered m{};
  std::snprintf(m.data(), m.size(), format, Dic);
  end_run_with_message(m.data());
}

[[noreturn]] void end_with_file(int Dic, const char* format, const char* name, const char* reason) {
  msg::Numbered m{};
  std::snprintf(m.data(), m.size(), format, Dic);
  end_run_for_file(m.data(), name, reason);
}

// prefix + base + ext into name; false when it does not fit.
bool make_name(Path& name, const char* prefix, const char* base, const char* ext) {
  const int n = std::snprintf(name.data(), name.size(), "%s%s%s", prefix, base, ext);
  return n >= 0 && static_cast<size_t>(n) < name.size();
}

int part_mode(const Settings& cfg, const Capture& cap, const Dictionary& dic) {
  if (cap.phrase || dic.Dic < 1 || dic.Dic > 4) return 0;
  const char c = cfg.StrPart[dic.Dic - 1][0];
  return c >= '0' && c <= '9' ? c - '0' : 0;
}

enum class State { kCurrent, kRebuild };

bool key_of(const platform::files::Status& st, std::array<char, 12>& key) {
  platform::dos::FileTime ft;
  if (!platform::dos::getftime_of(st.mtime_s, ft)) return false;
  key = time_stamp_key(ft);
  return true;
}

// The index dic.fp_x exists: foreign ends the run; otherwise current or
// not. d and x are what the open dictionary and index are now.
State check_index(Dictionary& dic, const platform::files::Status& d, const platform::files::Status& x) {
  IndexHeader head;
  if (!read_index_header(dic.fp_x.fd(), head) || !head.magic) end_run_with_message(msg::kNotIndex);
  std::array<char, 12> dic_key{}, inx_key{};
  if (!key_of(d, dic_key) || !key_of(x, inx_key)) return State::kRebuild;
  if (std::strcmp(dic_key.data(), inx_key.data()) > 0) return State::kRebuild;
  if (!head.has_count) return State::kRebuild;
  dic.WordSize = head.count;
  CalcMsize(dic, dic.WordSize);
  if (x.size != index_file_size(dic.ModSize)) return State::kRebuild;
  return State::kCurrent;
}

}  // namespace

std::array<char, 12> time_stamp_key(const platform::dos::FileTime& ft) {
  std::array<char, 12> key{};
  std::snprintf(key.data(), key.size(), "%2x%1x%2x%2x%2x%2x", (ft.date >> 9) & 0x7F, (ft.date >> 5) & 0x0F,
                ft.date & 0x1F, (ft.time >> 11) & 0x1F, (ft.time >> 5) & 0x3F, (ft.time & 0x1F) / 2);
  return key;
}

void open_dictionary(const Settings& cfg, const Capture& cap, Dictionary& dic) {
  const char* base = cfg.dic_names[dic.Dic - 1].data();
  dic.f_inx[0] = '\0';
  if (!make_name(dic.f_dic, cfg.str_pas.data(), base, ".dic")) {
    dic.f_dic[0] = '\0';
    end_with_number(dic.Dic, msg::kNameTooLong);
  }
  dic.Part = part_mode(cfg, cap, dic);

  // Read-only: a lookup needs no more, and a dictionary installed for all
  // users can be used. A registration opens it for writing itself.
  platform::files::Status d, x;
  dic.fp_d = platform::files::open_existing(dic.f_dic.data(), platform::files::Access::kRead, &d);
  if (!dic.fp_d.is_open()) end_with_file(dic.Dic, msg::kDicCantOpen, dic.f_dic.data(), std::strerror(errno));
  // A FIFO or a device would hang the build or never end it.
  if (const char* why = not_regular(d)) end_with_file(dic.Dic, msg::kDicCantOpen, dic.f_dic.data(), why);
  if (!index_path(dic.f_dic.data(), ".idx", dic.f_inx)) {
    dic.f_inx[0] = '\0';
    end_with_number(dic.Dic, msg::kNameTooLong);
  }
  // The index is opened under the lock, so that it is the one another
  // run's build may just have put in place.
  const DictionaryLock lock(dic.fp_d.fd());
  // What the index answers for; a registration looks at what came after.
  // Under the lock only another program changes the dictionary, so this
  // look serves the checks below as well.
  const bool known = platform::files::status(dic.fp_d.fd(), d);
  dic.checked_size = known ? d.size : 0;
  dic.fp_x = platform::files::open_existing(dic.f_inx.data(), platform::files::Access::kUpdate, &x);
  const int index_errno = errno;

  if (dic.fp_x.is_open()) {
    if (const char* why = not_regular(x)) end_run_for_file(msg::kIndexCantOpen, dic.f_inx.data(), why);
  }
  bool built = true;
  if (!dic.fp_x.is_open()) {
    if (index_errno != ENOENT) end_run_for_file(msg::kIndexCantOpen, dic.f_inx.data(), std::strerror(index_errno));
    build_index(dic);  // just built: not checked for age
  } else if (!known || check_index(dic, d, x) == State::kRebuild) {
    build_index(dic);
  } else {
    built = false;
  }
  // A build may have waited without the lock, and made a new index.
  if (built && !(platform::files::status(dic.fp_d.fd(), d) && platform::files::status(dic.fp_x.fd(), x))) return;
  if (!wants_companion(dic.ModSize)) return;
  open_companion(dic, x, d);
  if (!dic.companion.is_open()) {
    rebuild_companion(dic);
    open_companion(dic);
  }
}

void close_dictionary(Dictionary& dic) {
  dic.fp_d.close();
  dic.fp_x.close();
  dic.companion.close();
}

bool successor(const Settings& cfg, int dic, int& next) {
  if (dic < 1 || dic > 7) return false;
  const int k = kNext[dic - 1];
  if (k == 0 || cfg.dic_names[k - 1][0] == '\0') return false;
  next = k;
  return true;
}

}  // namespace addin::dict
