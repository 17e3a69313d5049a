// Shared fixture of the dictionary tests: a fake editor, a scratch
// directory for the files, and a fresh run state.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "addin/dict/open_dictionary.h"
#include "addin/state/run.h"
#include "tests/support/fake_host.h"
#include "tests/support/scratch.h"

namespace dict_test {

// Index bytes made by hand: header for count, m free slots, trailer, with
// the given (slot, hash, offset) entries filled in.
struct SlotEntry {
  uint32_t slot, hash, offset;
};
std::string hand_index(uint32_t count, uint32_t m, const std::vector<SlotEntry>& used);

class DictTest : public ::testing::Test {
 protected:
  DictTest();
  // Dictionary k is named base (files base.dic / base.idx in the scratch dir).
  void name(int dic, const std::string& base);
  // Opens dictionary dic; false when the run ended.
  bool open(int dic = 1);
  // Sets the candidate and looks it up; "end" when the run ended,
  // "miss", or the hit's "headword|part|meaning".
  std::string look(const std::string& word);
  std::vector<std::string> msgs() const { return host.msgs(); }
  // Messages that are not per-record progress lines.
  std::vector<std::string> notices() const;
  std::string path(const std::string& f) const { return dir.file(f); }
  // Writes base.idx and its stamp, as if a build had made it from base.dic
  // as it is now; stamp alone re-stamps the files as they are.
  void write_index(const std::string& base, const std::string& bytes);
  void stamp(const std::string& base = "d");

  testing_support::FakeHost host;
  testing_support::ScratchDir dir;
  std::unique_ptr<addin::Run> run;
  addin::Run& r;
};

}  // namespace dict_test
