// Registering a word that no dictionary holds, in scripted editor sessions:
// the bytes appended, the index slot, and what the next run finds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/scratch.h"
#include "tests/support/session_run.h"

namespace {

using testing_support::ScriptedSession;
using testing_support::SessionResult;
using testing_support::sjis;

const std::string kEnglishForm = " Record Form  << Word (space) Part (space) Meaning >> ";
const std::string kJapaneseForm = " Record Form  << Word (space) Meaning >> ";

bool rebuilt(const SessionResult& r) {
  return r.logged("msg0 Now formatting indexfile. Hit any key and just a moment !");
}

// Dictionary 1 only, every translation written whole.
struct Session {
  ScriptedSession s;
  explicit Session(const std::string& d1, const std::string& word = "zebra") {
    s.work().write("MIRKA.CFG", "Dic_1=d1\r\nSyn=r\r\n");
    s.work().write("r.syn", "");
    s.work().write("d1.dic", d1);
    s.set_text(word + "\r\n");
    s.set_cursor(1, 1);
  }
  SessionResult run(const std::vector<std::string>& input) {
    s.set_input(input);
    SessionResult r = s.run();
    EXPECT_EQ(0, r.status) << r.err;
    EXPECT_FALSE(r.logged("error")) << r.log;
    return r;
  }
  std::string dic() const { return s.work().read("d1.dic"); }
  std::string idx() const { return s.work().read("d1.idx"); }
};

TEST(Registration, YesAndALineAppendTheRecordAndTheNextRunFindsIt) {
  Session t("apple M1\r\n");
  SessionResult r = t.run({"yes", "line zebra Z1"});
  EXPECT_TRUE(r.logged("yesno  Register ? ")) << r.log;
  EXPECT_TRUE(r.logged("sgets " + kEnglishForm)) << r.log;
  EXPECT_TRUE(r.logged("buffer zebra ")) << r.log;
  EXPECT_EQ("apple M1\r\nzebra Z1\r\n", t.dic());
  EXPECT_EQ("zebra\r\n", r.text);
  const std::string index = t.idx();

  r = t.run({});
  EXPECT_FALSE(rebuilt(r)) << r.log;
  EXPECT_FALSE(r.logged("yesno  Register ? "));
  EXPECT_EQ("zebra( Z1 )\r\n", r.text);
  EXPECT_EQ(index, t.idx());
}

// Where the record goes: over a final 1Ah, after CR LF put in front of an
// unended last line, as the first line of an empty file.
TEST(Registration, AppendsExactlyTheRecordBytes) {
  struct Case {
    std::string before;
    std::vector<std::string> input;
    std::string after;
  };
  const Case cases[] = {
      {"apple M1\r\n", {"yes", "line zebra Z1"}, "apple M1\r\nzebra Z1\r\n"},
      {"apple M1\r\n\x1a", {"yes", "line zebra Z1"}, "apple M1\r\nzebra Z1\r\n"},
      {"apple M1", {"yes", "line zebra Z1"}, "apple M1\r\nzebra Z1\r\n"},
      {"", {"yes", "line zebra Z1"}, "zebra Z1\r\n"},
      {"apple M1\r\n", {"yes", "line"}, "apple M1\r\n\r\n"},  // an emptied line
      {"apple M1\r\n", {"yes", "cancel"}, "apple M1\r\n"},    // a cancelled line input
      {"apple M1\r\n", {"no"}, "apple M1\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.before) + " " + testing::PrintToString(c.input));
    Session t(c.before);
    const SessionResult r = t.run(c.input);
    EXPECT_EQ(c.after, t.dic());
    EXPECT_EQ("zebra\r\n", r.text);
  }
}

// At the six counts where the table size would change, the index is left
// for the next run's rebuild.
TEST(Registration, BoundaryCountsLeaveTheIndexForARebuild) {
  const std::string next_time = "msg0 " + sjis("次回起動時に索引ファイルに登録します。");
  for (int count : {2000, 4000, 10000, 20000, 40000, 100000}) {
    SCOPED_TRACE(count);
    // The builder counts the line ends plus one: count - 1 after indexing.
    std::string d1;
    char line[32];
    for (int k = 0; k < count - 2; ++k) {
      std::snprintf(line, sizeof line, "w%06d m\r\n", k);
      d1 += line;
    }
    Session t(d1);
    t.run({"no"});  // builds the index
    const std::string index = t.idx();
    SessionResult r = t.run({"yes", "line zebra Z1"});
    EXPECT_TRUE(r.logged(next_time)) << count;
    EXPECT_EQ(index, t.idx());
    EXPECT_EQ(d1 + "zebra Z1\r\n", t.dic());
    if (count != 2000) continue;

    // The next run rebuilds (the dictionary is newer) with the count 2000.
    testing_support::set_mtime(t.s.work().file("d1.idx"), -3600);
    r = t.run({});
    EXPECT_TRUE(rebuilt(r));
    EXPECT_EQ("zebra( Z1 )\r\n", r.text);
    const std::string rebuilt_index = t.idx();
    ASSERT_GE(rebuilt_index.size(), 10u);
    EXPECT_EQ(std::string("MIRKA \x00\x00\x07\xd0", 10), rebuilt_index.substr(0, 10));
    EXPECT_EQ(17u + 8u * 9973u, rebuilt_index.size());
  }
}

// The word offered and registered is the word as captured, not a case
// variant or base form tried during the search.
TEST(Registration, RegistersTheCapturedWord) {
  Session t("apple M1\r\n", "Running");
  t.s.work().write("r.syn", "s\t\tning\t_\t(ing)\t\r\ns\t\tng\t_\t(ng)\t\r\n");
  SessionResult r = t.run({"yes", "line Running R1"});
  EXPECT_TRUE(r.logged("buffer Running ")) << r.log;
  EXPECT_EQ("apple M1\r\nRunning R1\r\n", t.dic());

  r = t.run({});  // found through its slot, filed under Running
  EXPECT_FALSE(rebuilt(r));
  EXPECT_EQ("Running( R1 )\r\n", r.text);
}

TEST(Registration, DoubleByteWordGetsItsOwnPrompt) {
  const std::string ringo = sjis("林檎");
  ScriptedSession s;
  s.work().write("MIRKA.CFG", "Dic_5=d5\r\n");
  s.work().write("d5.dic", sjis("蜜柑 orange\r\n"));
  s.set_text(ringo + "\r\n");
  s.set_cursor(1, 1);
  s.set_input({"yes", "line " + ringo + " apple"});
  SessionResult r = s.run();
  EXPECT_TRUE(r.logged("sgets " + kJapaneseForm)) << r.log;
  EXPECT_TRUE(r.logged("buffer " + ringo + " ")) << r.log;
  EXPECT_EQ(sjis("蜜柑 orange\r\n") + ringo + " apple\r\n", s.work().read("d5.dic"));

  s.set_input({});
  r = s.run();
  EXPECT_FALSE(rebuilt(r));
  EXPECT_EQ(ringo + "( apple )\r\n", r.text);
}

}  // namespace
