// The chain of dictionaries and the one open with its index: the files,
// the table size, what the probes read, and the parts of a hit.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "addin/state/limits.h"
#include "addin/state/scanned_slots.h"
#include "platform/files/files.h"

namespace addin {

struct Dictionary {
  int Dic = 1;
  int AddMod = 0;
  int SeekNo = 0;
  int Part = 0;
  Path f_dic{};
  Path f_inx{};
  platform::files::File fp_d;       // dictionary
  platform::files::File fp_x;       // index
  platform::files::File lock;       // the lock file of the dictionary's name
  bool index_read_only = false;     // the index is another user's, beside a shared dictionary
  platform::files::File companion;  // the index's companion, when usable
  uint32_t companion_entries = 0;
  platform::files::Status companion_index, companion_dic;  // what it was checked against
  std::vector<unsigned char> plan_entries;                 // the entries of one probe
  uint32_t WordSize = 0;
  uint32_t ModSize = 0;
  uint64_t checked_size = 0;     // the dictionary's length when its index was checked
  ScannedSlots scanned;          // what this run's probes read of the open index
  Line str_d{};                  // the dictionary line at a slot, or a record typed
  Word str_e{};                  // headword at a slot
  Word str_conv{};               // candidate after StrConv
  std::array<char, 6> str_op{};  // part code of a hit
  Line str_m{};                  // meaning of a hit
};

// Dictionaries left open from one search to the next by a front that
// searches many words (mirka lsp), each with what its files were when it
// was opened; a run opens and closes its own. One is kept while its
// dictionary file is open.
struct KeptDictionary {
  Dictionary dic;
  platform::files::Status dic_seen, inx_seen;
};
using KeptDictionaries = std::array<KeptDictionary, 7>;

}  // namespace addin
