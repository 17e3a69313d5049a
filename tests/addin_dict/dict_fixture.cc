/*
 * Builds index files byte by byte and drives the dictionary code on a scratch directory, turning a
 * RunEnd into a plain result. One Run carries the configuration, the candidate and the open files
 * from call to call, so a test names a dictionary and opens it before it looks words up. When the
 * run ends inside an open or a look, the files are closed and the test must open again.
 */
#include "tests/addin_dict/dict_fixture.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "addin/dict/index_format.h"
#include "addin/dict/index_stamp.h"
#include "addin/dict/lookup.h"

namespace dict_test {

namespace {
// These tests rebuild indexes tens of thousands of times; on a disk file
// system each rename over a file forces a write-out. Memory is enough.
const bool kScratchInMemory = [] {
  if (!std::getenv("TMPDIR") && access("/dev/shm", W_OK) == 0) setenv("TMPDIR", "/dev/shm", 0);
  return true;
}();
}  // namespace

std::string hand_index(uint32_t count, uint32_t m, const std::vector<SlotEntry>& used) {
  // 16 header bytes, 8 for each slot and one trailer byte: 9973 slots give 16 + 79784 + 1 = 79801.
  std::string f(16 + 8 * size_t{m} + 1, '\0');
  auto be = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) f[at + i] = static_cast<char>(v >> (24 - 8 * i));
  };
  f.replace(0, 6, "MIRKA ");
  be(6, count);
  // A later entry for the same slot replaces an earlier one. Each slot must be below m.
  for (const SlotEntry& e : used) {
    be(16 + 8 * size_t{e.slot}, e.hash);
    be(20 + 8 * size_t{e.slot}, e.offset);
  }
  f.back() = ' ';
  return f;
}

DictTest::DictTest() : run(std::make_unique<addin::Run>()), r(*run) {
  const std::string prefix = dir.path() + "/";
  std::strncpy(r.cfg.str_pas.data(), prefix.c_str(), r.cfg.str_pas.size() - 1);
}

void DictTest::name(int dic, const std::string& base) {
  std::strncpy(r.cfg.dic_names[dic - 1].data(), base.c_str(), r.cfg.dic_names[dic - 1].size() - 1);
}

bool DictTest::open(int dic) {
  r.dic.Dic = dic;
  try {
    addin::dict::open_dictionary(r.cfg, r.cap, r.dic);
  } catch (const addin::RunEnd&) {
    addin::close_files(r);
    return false;
  }
  return true;
}

std::string DictTest::look(const std::string& word) {
  // Clearing the whole buffer removes the tail of a longer word before this one and supplies the
  // terminator that memcpy does not copy.
  std::memset(r.cap.str.data(), 0, r.cap.str.size());
  std::memcpy(r.cap.str.data(), word.data(), word.size());
  r.cap.size = static_cast<int>(word.size());
  try {
    if (!addin::dict::lookup_candidate(r.cap, r.dic)) return "miss";
  } catch (const addin::RunEnd&) {
    addin::close_files(r);
    return "end";
  }
  return std::string(r.dic.str_e.data()) + "|" + r.dic.str_op.data() + "|" + r.dic.str_m.data();
}

void DictTest::write_index(const std::string& base, const std::string& bytes) {
  dir.write(base + ".idx", bytes);
  // Stamped last, because the stamp is made from the state of both files on disk; base.dic must
  // exist by then.
  stamp(base);
}

void DictTest::stamp(const std::string& base) {
  platform::files::Status d, x;
  ASSERT_TRUE(platform::files::status_of(path(base + ".dic").c_str(), d));
  ASSERT_TRUE(platform::files::status_of(path(base + ".idx").c_str(), x));
  ASSERT_TRUE(addin::dict::write_stamp(path(base + ".idx").c_str(), d, x));
}

std::vector<std::string> DictTest::notices() const {
  std::vector<std::string> out;
  for (const auto& m : host.msgs())
    if (m.rfind("msg1 ", 0) != 0) out.push_back(m);
  return out;
}

}  // namespace dict_test
