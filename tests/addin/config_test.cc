// MIRKA.CFG: keys, line kinds, DOS text mode and the limits of each field.
#include "addin/config.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "addin/state/run.h"
#include "tests/support/fake_host.h"
#include "tests/support/scratch.h"

namespace {

using testing_support::FakeHost;
using testing_support::ScratchDir;

// Runs read_settings in a directory holding cfg (no file when cfg is null).
struct CfgRun {
  std::unique_ptr<addin::Run> r = std::make_unique<addin::Run>();
  // Stays 0 when the run ends early, since read_settings then returns no value.
  int mode = 0;
  bool ended = false;
  std::vector<std::string> msgs;
};

// Writes cfg as MIRKA.CFG into a scratch directory and makes that the working directory, where
// read_settings finds it. The 1 passed to read_settings is the mode that results when no Mode line
// is read. fp_cfg must be null after a normal return and after a RunEnd alike, and the old
// directory is restored before dir is destroyed.
CfgRun get_pass(const char* cfg, size_t n = std::string::npos) {
  ScratchDir dir;
  if (cfg) dir.write("MIRKA.CFG", n == std::string::npos ? std::string(cfg) : std::string(cfg, n));
  char old[4096];
  EXPECT_NE(getcwd(old, sizeof old), nullptr);
  EXPECT_EQ(chdir(dir.path().c_str()), 0);
  FakeHost host;
  CfgRun out;
  try {
    out.mode = addin::read_settings(out.r->cfg, 1);
  } catch (const addin::RunEnd&) {
    out.ended = true;
  }
  out.msgs = host.msgs();
  EXPECT_EQ(out.r->cfg.fp_cfg, nullptr);
  EXPECT_EQ(chdir(old), 0);
  return out;
}

// A one-character setting is that byte and its NUL, so data() reads as a C string.
std::string s(const std::array<char, 2>& a) { return a.data(); }

TEST(ReadSettings, ReadsEveryKey) {
  const CfgRun c = get_pass(
      "Dic_Pass=/dics/\r\nDic_1=eng\r\nDic_2=eng2\r\nDic_3=e3\r\nDic_4=e4\r\nDic_5=jpn\r\n"
      "Dic_6=j6\r\nDic_7=j7\r\nSyn=rules\r\nPart=1010\r\nMode=2\r\nMulti=1\r\nComment=0\r\n"
      "Select=3\r\nTdel=1\r\nLongest=1\r\n");
  ASSERT_FALSE(c.ended);
  const addin::Settings& g = c.r->cfg;
  EXPECT_STREQ(g.str_pas.data(), "/dics/");
  // Dic_1 to Dic_7 land in dic_names[0] to [6]; the names all differ, so a value stored under the
  // wrong index fails.
  const char* names[] = {"eng", "eng2", "e3", "e4", "jpn", "j6", "j7"};
  for (int k = 0; k < 7; ++k) EXPECT_STREQ(g.dic_names[k].data(), names[k]) << k;
  EXPECT_STREQ(g.str_syn.data(), "rules");
  EXPECT_STREQ(g.str_part.data(), "1010");
  EXPECT_EQ(c.mode, 2);
  EXPECT_EQ(s(g.str_mlt), "1");
  EXPECT_EQ(s(g.str_cmt), "0");
  EXPECT_EQ(s(g.str_sel), "3");
  EXPECT_EQ(s(g.str_tdel), "1");
  EXPECT_EQ(s(g.str_lng), "1");
  EXPECT_TRUE(c.msgs.empty());
}

// Line kinds and value rules, checked on Dic_1 and Mode.
struct LineCase {
  const char* name;
  const char* cfg;
  const char* dic1;
  int mode;
};

// Rows that set Dic_1 twice show which line counted: "b" when the later one wins, "a" when an
// empty line or 1Ah stopped the reading before it. Mode skips blanks and takes the leading digits,
// so " \t4ab" is 4 and "x1" is 0. The literals are split after \x1a because a hex escape takes all
// hex digits that follow, and the 'D' of Dic_1 or the "cd" would join it.
const LineCase kLineCases[] = {
    {"empty file keeps defaults", "", "", 1},
    {"first line empty", "\r\nDic_1=a\r\n", "", 1},
    {"empty line stops reading", "Dic_1=a\r\n\r\nDic_1=b\r\nMode=3\r\n", "a", 1},
    {"comment skipped", ";Dic_1=x\r\nDic_1=a\r\n", "a", 1},
    {"later line wins", "Dic_1=a\r\nDic_1=b\r\n", "b", 1},
    {"semicolon belongs to value", "Dic_1=a ;x\r\n", "a ;x", 1},
    {"trailing blank kept", "Dic_1=ab \r\n", "ab ", 1},
    {"blank in key matches nothing", "Dic_1 =a\r\n Dic_1=b\r\n", "", 1},
    {"key case matters", "dic_1=a\r\n", "", 1},
    {"further '=' in value", "Dic_1=a=b\r\n", "a=b", 1},
    {"no '=' skipped", "Dic_1\r\nDic_1=a\r\n", "a", 1},
    {"LF line ends", "Dic_1=a\nMode=4\n", "a", 4},
    {"last line without line end", "Mode=3\r\nDic_1=abc", "abc", 3},
    {"1Ah ends the file",
     "Dic_1=a\r\n\x1a"
     "Dic_1=b\r\n",
     "a", 1},
    {"1Ah inside a line ends it",
     "Dic_1=ab\x1a"
     "cd\r\n",
     "ab", 1},
    {"lone CR is a value byte", "Dic_1=a\rb\r\n", "a\rb", 1},
    {"Mode without digits is 0", "Mode=x1\r\n", "", 0},
    {"Mode digits then text", "Mode= \t4ab\r\n", "", 4},
    {"Mode negative", "Mode=-2\r\n", "", -2},
    {"Mode huge saturates", "Mode=99999999999999999999\r\n", "", 999999999},
};

TEST(ReadSettings, LineKindsAndValues) {
  for (const LineCase& c : kLineCases) {
    const CfgRun r = get_pass(c.cfg);
    EXPECT_FALSE(r.ended) << c.name;
    EXPECT_EQ(std::string(r.r->cfg.dic_names[0].data()), c.dic1) << c.name;
    EXPECT_EQ(r.mode, c.mode) << c.name;
  }
}

// Failures: the message shown and the run ended.
struct FailCase {
  const char* name;
  std::string cfg;
  const char* msg;
};

// The first three rows pass 78 characters, a limit that also holds for comments and for a last
// line without a line end. In the others the line fits and only the value is too long: "Dic_Pass="
// is 9 characters, and 9 + 68 = 77. The trailing blank in "Tdel=1 " counts, which makes two
// characters.
TEST(ReadSettings, Failures) {
  const std::string l78 = "Dic_1=" + std::string(72, 'x');  // 78 characters
  const FailCase cases[] = {
      {"79 characters", l78 + "y\r\n", "msg0 One Line of CfgFile is too long !"},
      {"79 characters comment", ";" + std::string(78, 'c') + "\r\n", "msg0 One Line of CfgFile is too long !"},
      {"79 characters last line", "Syn=a\r\n" + l78 + "y", "msg0 One Line of CfgFile is too long !"},
      {"Dic_1 of 9", "Dic_1=abcdefghi\r\n", "msg0 Value of Dic_1 is too long ! (8 at most)"},
      {"Dic_7 of 9", "Dic_7=abcdefghi\r\n", "msg0 Value of Dic_7 is too long ! (8 at most)"},
      {"Syn of 9", "Syn=abcdefghi\r\n", "msg0 Value of Syn is too long ! (8 at most)"},
      {"Part of 5", "Part=10101\r\n", "msg0 Value of Part is too long ! (4 at most)"},
      {"Multi of 2", "Multi=10\r\n", "msg0 Value of Multi is too long ! (1 at most)"},
      {"Tdel of 2", "Tdel=1 \r\n", "msg0 Value of Tdel is too long ! (1 at most)"},
      {"Dic_Pass of 68", "Dic_Pass=" + std::string(68, 'p') + "\r\n",
       "msg0 Value of Dic_Pass is too long ! (67 at most)"},
  };
  for (const FailCase& c : cases) {
    const CfgRun r = get_pass(c.cfg.c_str());
    EXPECT_TRUE(r.ended) << c.name;
    // An assertion rather than an expectation, since msgs[0] below needs an element.
    ASSERT_EQ(r.msgs.size(), 1u) << c.name;
    EXPECT_EQ(r.msgs[0], c.msg) << c.name;
  }
  // This directory appears in the expected message, so it is fixed here to keep the text the same
  // wherever the test runs.
  setenv("XDG_CONFIG_HOME", "/nonexistent", 1);  // none of the user's
  unsetenv("MIRKA_CFG");
  const CfgRun none = get_pass(nullptr);
  EXPECT_TRUE(none.ended);
  // The places looked at are named (the tests' own config directory).
  EXPECT_EQ(none.msgs, std::vector<std::string>{"msg0 MIRKA.CFG can't open ! Run scripts/dictionaries.sh or set "
                                                "MIRKA_CFG (none of ./MIRKA.CFG, /nonexistent/mirka/MIRKA.CFG)"});
}

TEST(ReadSettings, LimitsThatStillFit) {
  const std::string cfg = "Dic_1=" + std::string(72, 'x') + "\r\n";  // 78: fits the line, not Dic_1
  EXPECT_EQ(get_pass(cfg.c_str()).msgs, std::vector<std::string>{"msg0 Value of Dic_1 is too long ! (8 at most)"});
  // These values are exactly at their limits: 67, 8 and 4 characters.
  const std::string pass = "Dic_Pass=" + std::string(67, 'p') + "\r\nDic_1=abcdefgh\r\nPart=1234\r\n";
  const CfgRun r = get_pass(pass.c_str());
  EXPECT_FALSE(r.ended);
  EXPECT_EQ(std::string(r.r->cfg.str_pas.data()), std::string(67, 'p'));
  EXPECT_STREQ(r.r->cfg.dic_names[0].data(), "abcdefgh");
  EXPECT_STREQ(r.r->cfg.str_part.data(), "1234");
}

// The first argument is the index of the '=', and the value starts one past it, so index 1 in
// "a==b" leaves "=b". A newline at the end is dropped, and a line without one gives the same
// value.
TEST(GetCfg, ValueAfterEquals) {
  EXPECT_EQ(addin::GetCfg(3, "Syn=ab\n"), "ab");
  EXPECT_EQ(addin::GetCfg(3, "Syn=ab"), "ab");
  EXPECT_EQ(addin::GetCfg(3, "Syn=\n"), "");
  EXPECT_EQ(addin::GetCfg(1, "a==b\n"), "=b");
}

}  // namespace
