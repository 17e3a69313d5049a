// The checks made when a dictionary is opened: missing, foreign,
// outdated, damaged or current index.
#include "addin/dict/open_dictionary.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "addin/dict/companion.h"
#include "addin/dict/dict_lock.h"
#include "addin/dict/index_file.h"
#include "addin/dict/index_format.h"
#include "addin/dict/index_place.h"
#include "addin/dict/index_stamp.h"
#include "addin/dict/makeinx.h"
#include "addin/dict/messages.h"
#include "addin/host/adi.h"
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

enum class State { kCurrent, kRebuild, kBroken };

// Why an index without the magic is what a lost write leaves rather than
// another program's file: nullptr when it is neither empty nor all zero.
const char* broken_index(int fd, const platform::files::Status& x) {
  if (x.size == 0) return "empty";
  std::array<unsigned char, 64 * 1024> block;
  for (uint64_t at = 0; at < x.size;) {
    size_t got = 0;
    if (!platform::files::read_at(fd, block.data(), block.size(), at, got) || got == 0) return nullptr;
    for (size_t i = 0; i < got; ++i)
      if (block[i] != 0) return nullptr;
    at += got;
  }
  return "zero bytes only";
}

// The index dic.fp_x exists: foreign ends the run; otherwise current,
// broken or to be rebuilt (why then says why it is broken). d and x are
// what the open dictionary and index are now.
State check_index(Dictionary& dic, const platform::files::Status& d, const platform::files::Status& x,
                  const char*& why) {
  IndexHeader head;
  if (!read_index_header(dic.fp_x.fd(), head)) return State::kRebuild;
  if (!head.magic) {
    if ((why = broken_index(dic.fp_x.fd(), x)) != nullptr) return State::kBroken;
    end_run_for_file(msg::kNotIndex, dic.f_inx.data(), "not an index");
  }
  // The dictionary is the file the index was built from, as it was then;
  // this holds for a dictionary dated in the future as well.
  if (!stamp_matches(dic.f_inx.data(), d, x)) return State::kRebuild;
  if (!head.has_count) return State::kRebuild;
  dic.WordSize = head.count;
  CalcMsize(dic, dic.WordSize);
  if (x.size != index_file_size(dic.ModSize)) return State::kRebuild;
  return State::kCurrent;
}

// The index another user built beside a dictionary that this user cannot
// write, opened for reading when it is current; closed otherwise.
void open_shared_index(Dictionary& dic, const platform::files::Status& d) {
  platform::files::Status x;
  dic.fp_x = platform::files::open_existing(dic.f_inx.data(), platform::files::Access::kRead, &x);
  if (!dic.fp_x.is_open()) return;
  IndexHeader head;
  if (x.kind == platform::files::Kind::kRegular && read_index_header(dic.fp_x.fd(), head) && head.magic &&
      head.has_count && table_size(head.count) != 0 && x.size == index_file_size(table_size(head.count)) &&
      stamp_matches(dic.f_inx.data(), d, x)) {
    dic.WordSize = head.count;
    CalcMsize(dic, dic.WordSize);
    dic.index_read_only = true;
    return;
  }
  dic.fp_x.close();
}

// A notice, once, at the build: a dictionary dated ahead of the clock. A
// file just written may carry a time a tick ahead of time()'s.
constexpr int64_t kAheadSlack = 10;  // seconds
void tell_if_dated_ahead(const Dictionary& dic, const platform::files::Status& d) {
  if (d.mtime_s <= static_cast<int64_t>(std::time(nullptr)) + kAheadSlack) return;
  const std::time_t t = static_cast<std::time_t>(d.mtime_s);
  std::tm tm{};
  char when[32] = "?";
  if (localtime_r(&t, &tm)) std::strftime(when, sizeof when, "%Y-%m-%d %H:%M", &tm);
  host::Adi_Msg(with_reason(msg::kDatedAhead, dic.f_dic.data(), when).c_str(), host::kMsgWaitKey);
}

// The dictionary's name may have been given to another file between its
// open and the lock.
bool name_is_open_file(const Dictionary& dic, const platform::files::Status& d) {
  platform::files::Status named;
  return platform::files::status_of(dic.f_dic.data(), named) && platform::files::same_file(named, d);
}

void open_dictionary_file(Dictionary& dic, platform::files::Status& d) {
  // Read-only: a lookup needs no more, and a dictionary installed for all
  // users can be used. A registration opens it for writing itself.
  dic.fp_d = platform::files::open_existing(dic.f_dic.data(), platform::files::Access::kRead, &d);
  if (!dic.fp_d.is_open()) end_with_file(dic.Dic, msg::kDicCantOpen, dic.f_dic.data(), std::strerror(errno));
  // A FIFO or a device would hang the build or never end it.
  if (const char* why = not_regular(d)) end_with_file(dic.Dic, msg::kDicCantOpen, dic.f_dic.data(), why);
}

// A run that meets a dictionary replaced this often while it builds gives up.
constexpr int kBuildAttempts = 4;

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
  dic.index_read_only = false;

  platform::files::Status d, x;
  open_dictionary_file(dic, d);
  open_lock(dic);
  const bool mine = writable_place(dic.f_dic.data());
  for (int attempt = 1;; ++attempt) {
    // The index is opened under the lock, so that it is the one another
    // run's build may just have put in place.
    const DictionaryLock lock(dic);
    // What the index answers for; a registration looks at what came after.
    // Under the lock only another program changes the dictionary, so this
    // look serves the checks below as well.
    const bool known = platform::files::status(dic.fp_d.fd(), d);
    if (known && !name_is_open_file(dic, d) && attempt < kBuildAttempts) {
      open_dictionary_file(dic, d);
      continue;
    }
    dic.checked_size = known ? d.size : 0;

    if (!mine) {
      if (!beside_path(dic.f_dic.data(), ".idx", dic.f_inx)) end_with_number(dic.Dic, msg::kNameTooLong);
      if (known) open_shared_index(dic, d);
      if (dic.fp_x.is_open()) break;  // read only: no companion is made for it
      std::string dir;
      if (const char* why = cache_refusal(dir)) {
        dic.f_inx[0] = '\0';
        end_run_for_file(msg::kCacheRefused, dir.c_str(), (std::string(why) + msg::kCacheWayOut).c_str());
      }
    }
    if (!index_path(dic.f_dic.data(), ".idx", dic.f_inx)) {
      dic.f_inx[0] = '\0';
      end_with_number(dic.Dic, msg::kNameTooLong);
    }
    dic.fp_x = platform::files::open_existing(dic.f_inx.data(), platform::files::Access::kUpdate, &x);
    const int index_errno = errno;
    if (dic.fp_x.is_open()) {
      if (const char* why = not_regular(x)) end_run_for_file(msg::kIndexCantOpen, dic.f_inx.data(), why);
    }
    const char* why = nullptr;
    State state = State::kRebuild;
    if (!dic.fp_x.is_open()) {
      if (index_errno != ENOENT) end_run_for_file(msg::kIndexCantOpen, dic.f_inx.data(), std::strerror(index_errno));
    } else if (known) {
      state = check_index(dic, d, x, why);
    }
    if (state != State::kCurrent) {
      if (state == State::kBroken)
        host::Adi_Msg(with_reason(msg::kIndexBroken, dic.f_inx.data(), why).c_str(), host::kMsgWaitKey);
      if (known) tell_if_dated_ahead(dic, d);
      if (!build_index(dic)) {
        // Built from a text that lost the dictionary's name meanwhile:
        // nothing was put in place; the new file is read instead.
        if (attempt >= kBuildAttempts)
          end_with_file(dic.Dic, msg::kDicCantRead, dic.f_dic.data(), "replaced while it was read");
        open_dictionary_file(dic, d);
        continue;
      }
      // A build may have waited without the lock, and made a new index.
      if (!platform::files::status(dic.fp_d.fd(), d) || !platform::files::status(dic.fp_x.fd(), x)) return;
    }
    if (!wants_companion(dic.ModSize)) return;
    open_companion(dic, x, d);
    if (!dic.companion.is_open()) {
      rebuild_companion(dic);
      open_companion(dic);
    }
    return;
  }
  if (wants_companion(dic.ModSize)) open_companion(dic);  // the shared index's, when there is one
}

void close_dictionary(Dictionary& dic) {
  dic.fp_d.close();
  dic.fp_x.close();
  dic.companion.close();
  dic.lock.close();
}

void open_kept(const Settings& cfg, const Capture& cap, Dictionary& dic, KeptDictionaries* kept) {
  if (!kept || dic.Dic < 1 || dic.Dic > 7) {
    open_dictionary(cfg, cap, dic);
    return;
  }
  KeptDictionary& k = (*kept)[static_cast<size_t>(dic.Dic - 1)];
  Path name{};
  const bool named = make_name(name, cfg.str_pas.data(), cfg.dic_names[dic.Dic - 1].data(), ".dic");
  platform::files::Status d, x;
  // Another program replaces a dictionary by a rename and a registration
  // appends to it; either way its status changes, and so does the index's.
  if (k.dic.fp_d.is_open() && named && std::strcmp(name.data(), k.dic.f_dic.data()) == 0 &&
      platform::files::status_of(k.dic.f_dic.data(), d) && platform::files::same_state(d, k.dic_seen) &&
      platform::files::status_of(k.dic.f_inx.data(), x) && platform::files::same_state(x, k.inx_seen)) {
    const int add_mod = dic.AddMod;
    dic = std::move(k.dic);
    k.dic = Dictionary{};  // a moved-from one would still name its index
    dic.AddMod = add_mod;
    dic.SeekNo = 0;
    dic.Part = part_mode(cfg, cap, dic);
    return;
  }
  close_dictionary(k.dic);
  open_dictionary(cfg, cap, dic);
}

void put_back(Dictionary& dic, KeptDictionaries* kept) {
  if (!kept || dic.Dic < 1 || dic.Dic > 7 || !dic.fp_d.is_open() || !dic.fp_x.is_open()) {
    close_dictionary(dic);
    return;
  }
  KeptDictionary& k = (*kept)[static_cast<size_t>(dic.Dic - 1)];
  // Kept as the open files are, so that a change made while they were
  // searched shows at the next open; and only while the names are theirs.
  platform::files::Status named_d, named_x;
  if (!platform::files::status(dic.fp_d.fd(), k.dic_seen) || !platform::files::status(dic.fp_x.fd(), k.inx_seen) ||
      !platform::files::status_of(dic.f_dic.data(), named_d) || !platform::files::same_state(named_d, k.dic_seen) ||
      !platform::files::status_of(dic.f_inx.data(), named_x) || !platform::files::same_state(named_x, k.inx_seen)) {
    close_dictionary(dic);
    return;
  }
  close_dictionary(k.dic);
  const int dic_number = dic.Dic, add_mod = dic.AddMod;
  k.dic = std::move(dic);
  dic = Dictionary{};
  dic.Dic = dic_number;
  dic.AddMod = add_mod;
}

bool successor(const Settings& cfg, int dic, int& next) {
  if (dic < 1 || dic > 7) return false;
  const int k = kNext[dic - 1];
  if (k == 0 || cfg.dic_names[k - 1][0] == '\0') return false;
  next = k;
  return true;
}

}  // namespace addin::dict
