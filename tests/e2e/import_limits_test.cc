// lexmap import keeps to what mirka indexes and to work and memory bounded
// by what it writes, however large the files its sources name.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "tests/support/scratch.h"
#include "tests/support/session_run.h"

namespace {

using testing::HasSubstr;
using testing_support::bin_path;
using testing_support::read_file;
using testing_support::ScratchDir;

struct Ran {
  int status = -1;
  std::string out, err;
};

Ran run(const ScratchDir& dir, const std::string& command) {
  const std::string cmd = "cd '" + dir.path() + "' && " + command + " </dev/null >out 2>err";
  const int st = std::system(cmd.c_str());
  Ran r;
  r.status = st != -1 && WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  r.out = read_file(dir.file("out"));
  r.err = read_file(dir.file("err"));
  return r;
}

std::string word(long k) {
  std::string w = "w";
  w += std::to_string(k);
  return w;
}

// mirka counts the line ends and one more read, and indexes a count below
// 500,000: 499,998 lines are the most an import writes.
TEST(ImportLimits, TheLargestImportIsIndexedAndOneMoreIsRefused) {
  constexpr long kMost = 499998;
  ScratchDir dir;
  std::string tsv;
  for (long k = 1; k <= kMost + 1; ++k) tsv += word(k) + "\tx\n";
  dir.write("all.tsv", tsv);
  dir.write("most.tsv", tsv.substr(0, tsv.size() - (word(kMost + 1) + "\tx\n").size()));
  dir.write("MIRKA.CFG", "Dic_1=d\r\nDic_2=e\r\nDic_3=f\r\nSyn=r\r\n");
  dir.write("r.syn", "");
  const std::string lexmap = bin_path("lexmap") + " import ";
  const std::string lookup = bin_path("mirka") + " lookup ";

  Ran r = run(dir, lexmap + "most.tsv d.dic");
  ASSERT_EQ(0, r.status) << r.err;
  EXPECT_THAT(r.err, HasSubstr(": 499998 lines written from 499998 records\n"));
  EXPECT_THAT(r.err, HasSubstr("  0 records refused\n"));
  r = run(dir, lookup + "w1 " + word(kMost));
  EXPECT_EQ(0, r.status) << r.err;
  EXPECT_EQ("w1\tw1\t\td\t\tx\n" + word(kMost) + "\t" + word(kMost) + "\t\td\t\tx\n", r.out);

  // One line more, and mirka indexes nothing.
  dir.write("f.dic", read_file(dir.file("d.dic")) + "w0 x\r\n");
  r = run(dir, lookup + "--dict f w1");
  EXPECT_NE(0, r.status);
  EXPECT_THAT(r.err, HasSubstr("Filesize is too big!"));

  r = run(dir, lexmap + "all.tsv e.dic");
  ASSERT_EQ(0, r.status) << r.err;
  EXPECT_THAT(r.err, HasSubstr(": 499998 lines written from 499999 records\n"));
  EXPECT_THAT(r.err, HasSubstr("  refused: 1 dictionary full (mirka indexes at most 499,998 lines)\n"
                               "      all.tsv:499999: w499999\n"));
  r = run(dir, lookup + "--dict e " + word(kMost));
  EXPECT_EQ(0, r.status) << r.err;
}

}  // namespace
