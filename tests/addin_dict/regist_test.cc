// Registering a missing word: the record appended, the index slot, the
// boundary counts, a cancelled input and a dictionary that cannot grow.
#include "addin/dict/regist.h"

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

#include "addin/dict/messages.h"
#include "tests/addin_dict/dict_fixture.h"

namespace {

using dict_test::hand_index;
using testing_support::set_mtime;
using testing_support::sjis;

// Runs regist on real dictionary and index files in a scratch directory, with a fake host that
// hands over the queued lines from sgets_answers and records prompts and notices in host.messages.
// A test writes a dictionary, opens it with an index that open() builds or that hand_index makes,
// and then registers a word. It compares the bytes of both files, and often reopens the dictionary
// and looks the word up. The dictionary has to be open before regist, which works on the state
// that open() leaves in r.dic.
class RegistTest : public dict_test::DictTest {
 protected:
  RegistTest() { name(1, "d"); }
  // With the old index removed, open() has to build one for this text. Messages of that build are
  // dropped, so later checks see only what regist says.
  void dictionary(const std::string& text) {
    dir.write("d.dic", text);
    std::remove(path("d.idx").c_str());
    ASSERT_TRUE(open());
    host.messages.clear();
  }
  // Runs regist; false when it ended the run.
  bool regist(const std::string& word, int CharAtr = 1) {
    // A RunEnd thrown by regist becomes a plain false, and the notices given before it stay in
    // host.messages for the caller to check.
    try {
      addin::dict::regist(r.dic, word.c_str(), CharAtr);
    } catch (const addin::RunEnd&) {
      addin::close_files(r);
      return false;
    }
    return true;
  }
  // Messages are cleared between closing and opening, so an empty msgs() afterwards means that
  // this open had nothing to say, a rebuild included.
  bool reopen() {
    addin::dict::close_dictionary(r.dic);
    host.messages.clear();
    return open();
  }
};

TEST_F(RegistTest, RecordIsAppendedByTheRulesAndFoundThroughTheIndex) {
  const std::string rec = sjis("pear n 梨\r\n");
  struct Case {
    std::string before, after;
  } cases[] = {
      {"a x\r\n", "a x\r\n" + rec},
      {"a x\r\n\x1A", "a x\r\n" + rec},  // over the end-of-file mark
      {"a x", "a x\r\n" + rec},          // the last line gets its line end first
      {"", rec},
      {"a", "a\r\n" + rec},  // a one-byte dictionary too
      {"a x\n", "a x\n" + rec},
  };
  for (const Case& c : cases) {
    dictionary(c.before);
    host.sgets_answers.push_back(sjis("pear n 梨"));
    ASSERT_TRUE(regist("pear"));
    // The prompt is in host.messages as an "sgets" entry, which msgs() leaves out; only notices
    // would show here.
    EXPECT_TRUE(msgs().empty());
    EXPECT_EQ('\0', r.dic.str_d[0]);
    EXPECT_TRUE(c.after == dir.read("d.dic")) << c.before;
    ASSERT_TRUE(reopen());
    EXPECT_TRUE(msgs().empty()) << "rebuilt after " << c.before;  // no rebuild
    // With this setting the "n" stays in the meaning, and the middle field of the answer, between
    // the two bars, is empty.
    r.cfg.StrPart[0] = {'0', '\0'};
    EXPECT_EQ(sjis("pear||n 梨\r\n"), look("pear")) << c.before;
    addin::dict::close_dictionary(r.dic);
  }
}

// Class 0 gets the prompt with a part and class 2 the plain one. The offered line is the word and
// one blank, so accepting it unchanged stores "Running \r\n", which is still found, with only a
// line end as its meaning.
TEST_F(RegistTest, PromptByClassOffersTheWordAndABlank) {
  dictionary("a x\r\n");
  ASSERT_TRUE(regist("Running", 0));  // no answer: the line as offered
  ASSERT_TRUE(regist(sjis("走る"), 2));
  EXPECT_EQ((std::vector<std::string>{"sgets " + std::string(addin::dict::msg::kFormWithPart),
                                      "sgets " + std::string(addin::dict::msg::kFormPlain)}),
            host.messages);
  EXPECT_EQ("a x\r\nRunning \r\n" + sjis("走る \r\n"), dir.read("d.dic"));
  ASSERT_TRUE(reopen());
  EXPECT_EQ("Running||\r\n", look("Running"));
}

TEST_F(RegistTest, CancelledInputRegistersNothing) {
  dictionary("a x\r\n");
  const std::string index = dir.read("d.idx");
  // Escape as the answer cancels. regist still returns normally, so the run goes on and neither
  // file changes.
  host.sgets_answers.push_back("\x1b");
  ASSERT_TRUE(regist("pear"));
  EXPECT_EQ("a x\r\n", dir.read("d.dic"));
  EXPECT_TRUE(index == dir.read("d.idx"));
}

// An empty answer is not a cancel: a bare line end is appended after the first five bytes. That
// line does not hold "pear", so looking the word up gives a miss.
TEST_F(RegistTest, EmptyLineAppendsALineEndThatTheSlotNames) {
  dictionary("a x\r\n");
  host.sgets_answers.push_back("");
  ASSERT_TRUE(regist("pear"));
  EXPECT_EQ("a x\r\n\r\n", dir.read("d.dic"));
  ASSERT_TRUE(reopen());
  EXPECT_EQ("miss", look("pear"));
}

// Each count is one short of a boundary, for example 1999 going to 2000. The record is appended
// and WordSize goes up in memory, but the index file keeps every byte and a notice comes last. The
// last row gives kTooBig instead of kNextStart.
TEST_F(RegistTest, BoundaryCountsLeaveTheIndexForTheNextRebuild) {
  struct Case {
    uint32_t count, m;
    const char* message;
  } cases[] = {
      {1999, 3989, addin::dict::msg::kNextStart},    {3999, 9973, addin::dict::msg::kNextStart},
      {9999, 39989, addin::dict::msg::kNextStart},   {19999, 79999, addin::dict::msg::kNextStart},
      {39999, 159979, addin::dict::msg::kNextStart}, {99999, 399989, addin::dict::msg::kNextStart},
      {499999, 999983, addin::dict::msg::kTooBig},
  };
  for (const Case& c : cases) {
    const std::string index = hand_index(c.count, c.m, {});
    // The dictionary is written before the index, so that the index is not the older of the two
    // and open() takes it as it stands, with its made-up count.
    dir.write("d.dic", "a x\r\n");
    write_index("d", index);
    addin::dict::close_dictionary(r.dic);
    ASSERT_TRUE(open());
    host.messages.clear();
    ASSERT_TRUE(regist("pear"));
    EXPECT_EQ(c.count + 1, r.dic.WordSize);
    EXPECT_EQ(std::vector<std::string>{"sgets " + std::string(addin::dict::msg::kFormWithPart)},
              std::vector<std::string>{host.messages.front()});
    EXPECT_EQ("msg0 " + std::string(c.message), msgs().back()) << c.count;
    EXPECT_EQ("a x\r\npear \r\n", dir.read("d.dic"));
    EXPECT_TRUE(index == dir.read("d.idx")) << c.count;
  }
}

TEST_F(RegistTest, AtTheFirstBoundaryTheNextStartRebuildsWithTheLargerTable) {
  std::string text;
  // 1998 lines give a WordSize of 1999, one more than the lines, so a single new word reaches
  // 2000.
  for (int i = 0; i < 1998; ++i) text.append("w").append(std::to_string(i)).append(" x\r\n");
  dictionary(text);
  ASSERT_EQ(1999u, r.dic.WordSize);
  // Both files go back by the same 60 seconds. The record that regist writes then makes the
  // dictionary clearly newer than the index, which is what makes the next open rebuild it.
  set_mtime(path("d.idx"), -60);  // built a while ago
  set_mtime(path("d.dic"), -60);
  ASSERT_TRUE(regist("pear"));
  ASSERT_TRUE(reopen());
  EXPECT_EQ(2000u, r.dic.WordSize);
  EXPECT_EQ(9973u, r.dic.ModSize);
  EXPECT_EQ("pear||\r\n", look("pear"));
}

TEST_F(RegistTest, CountsInsideARowGoStraightIntoTheIndex) {
  dir.write("d.dic", "a x\r\n");
  // The hand-made index has no slots, so the words found below can only come from slots that
  // regist wrote. From 1500, three words stay clear of the boundary at 2000.
  write_index("d", hand_index(1500, 3989, {}));
  ASSERT_TRUE(open());
  for (const char* w : {"pear", "plum", "fig"}) {
    host.sgets_answers.push_back(std::string(w) + " m");
    ASSERT_TRUE(regist(w));
  }
  EXPECT_EQ(1503u, r.dic.WordSize);
  ASSERT_TRUE(reopen());
  EXPECT_TRUE(msgs().empty());
  EXPECT_EQ(1500u, r.dic.WordSize);  // the header keeps the count of the build
  EXPECT_EQ("plum||m\r\n", look("plum"));
  EXPECT_EQ("fig||m\r\n", look("fig"));
}

TEST_F(RegistTest, FullTableEndsTheRunAfterTheRecord) {
  std::vector<dict_test::SlotEntry> all;
  // A slot with a hash other than 0 counts as taken even at offset 0, so all 3989 are full. The
  // count of 2 in the header keeps the boundary rule out of this test.
  for (uint32_t k = 0; k < 3989; ++k) all.push_back({k, 77, 0});
  const std::string index = hand_index(2, 3989, all);
  dir.write("d.dic", "a x\r\n");
  write_index("d", index);
  ASSERT_TRUE(open());
  // The record goes into the dictionary before a slot is sought, so it stays there although the
  // run ends and the index is unchanged.
  EXPECT_FALSE(regist("pear"));
  EXPECT_EQ("msg0 Indexfile is too small !", msgs().back());
  EXPECT_EQ("a x\r\npear \r\n", dir.read("d.dic"));
  EXPECT_TRUE(index == dir.read("d.idx"));
}

TEST_F(RegistTest, DictionaryThatCannotGrowKeepsItsBytes) {
  // In the second text the record starts over the mark at offset 5, where a limit of six bytes
  // still leaves room for one. This case therefore also checks that the mark is there afterwards.
  for (const std::string& before : {std::string("a x\r\n"), std::string("a x\r\n\x1A")}) {
    dictionary(before);
    const std::string index = dir.read("d.idx");
    struct rlimit old_limit;
    getrlimit(RLIMIT_FSIZE, &old_limit);
    // By default SIGXFSZ ends the process. Ignored, it lets the write past the limit fail with an
    // error that regist can report.
    const auto old_handler = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old_limit;
    small.rlim_cur = before.size();  // room for no byte more
    setrlimit(RLIMIT_FSIZE, &small);
    host.sgets_answers.push_back("pear n x");
    const bool went_on = regist("pear");
    // The limit holds for the whole process, so it is lifted before the next round writes its
    // files.
    setrlimit(RLIMIT_FSIZE, &old_limit);
    signal(SIGXFSZ, old_handler);
    EXPECT_FALSE(went_on);
    EXPECT_EQ("msg0 " + std::string(addin::dict::msg::kDicCantWrite), msgs().back());
    EXPECT_TRUE(before == dir.read("d.dic"));
    EXPECT_TRUE(index == dir.read("d.idx"));
  }
}

}  // namespace

// Two runs registering one word at once: the second to get the lock finds
// the first one's record among the lines appended since it checked the
// index, registers nothing and says so. Another word appended meanwhile
// does not stop it.
TEST_F(RegistTest, AWordRegisteredMeanwhileByAnotherRunIsNotAddedAgain) {
  const struct {
    std::string before, other;  // the dictionary as checked, what the other run left
  } cases[] = {
      {"a x\r\n", "a x\r\nsamew n S1\r\n"},
      {"a x\r\n\x1A", "a x\r\nsamew n S1\r\n"},  // the other record took the place of the mark
      {"a x", "a x\r\nsamew n S1\r\n"},          // after the line end put before it
      {"", "samew n S1\r\n"},
      {"a x\r\n", "a x\r\nb y\r\nsamew n S1\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    // The dictionary is opened with the old text and then replaced on disk, so regist starts from
    // what it knew before the other run's record. The last case puts another line first, so the
    // search must go on past the first added line.
    dictionary(c.before);
    dir.write("d.dic", c.other);
    host.sgets_answers.push_back("samew n S2");
    regist("samew");
    // The prompt comes before the notice: the added lines are checked only after the user has
    // typed the record.
    EXPECT_EQ(std::vector<std::string>{"sgets " + std::string(addin::dict::msg::kFormWithPart)},
              std::vector<std::string>(host.messages.begin(), host.messages.begin() + 1));
    EXPECT_EQ("msg0 " + std::string(addin::dict::msg::kRegisteredMeanwhile), msgs().back());
    EXPECT_EQ(c.other, dir.read("d.dic"));
    addin::dict::close_dictionary(r.dic);
  }
  // A word of its own is registered after another run's record.
  dictionary("a x\r\n");
  // "samewise" starts with "samew" but is another headword, so a match on the beginning alone must
  // not stop the registration.
  dir.write("d.dic", "a x\r\nsamewise n S1\r\n");
  host.sgets_answers.push_back("samew n S2");
  ASSERT_TRUE(regist("samew"));
  EXPECT_EQ("a x\r\nsamewise n S1\r\nsamew n S2\r\n", dir.read("d.dic"));
}
