// Looking candidates up: hits and their split, misses, probing across
// collisions and the wrap, hash 0, and damaged slots.
#include <cstdio>
#include <string>

#include "addin/dict/index_format.h"
#include "tests/addin_dict/dict_fixture.h"

namespace {

using dict_test::hand_index;
using testing_support::set_mtime;
using testing_support::sjis;

uint32_t hash_of(const std::string& word, uint32_t m = 3989) {
  addin::Word conv{};
  addin::dict::StrConv(word.c_str(), conv);
  return addin::dict::hash(conv, static_cast<int>(word.size()), m);
}

// A two-letter word whose hash is exactly h (M = 3,989).
std::string word_with_hash(uint32_t h) {
  for (char a = 'A'; a <= 'z'; ++a)
    for (char b = 'A'; b <= 'z'; ++b)
      for (char c = 'A'; c <= 'z'; ++c) {
        const std::string w{a, b, c};
        if (hash_of(w) == h) return w;
      }
  return "";
}

class LookupTest : public dict_test::DictTest {
 protected:
  LookupTest() { name(1, "d"); }
  // Builds the index of the dictionary and opens it.
  void dictionary(const std::string& text, char part = '0') {
    dir.write("d.dic", text);
    std::remove(path("d.idx").c_str());
    r.cfg.StrPart[0] = {part, '\0'};
    ASSERT_TRUE(open());
    host.messages.clear();
  }
  // A dictionary with an index made by hand, current.
  void by_hand(const std::string& text, const std::string& index) {
    dir.write("d.dic", text);
    write_index("d", index);
    ASSERT_TRUE(open());
    ASSERT_TRUE(msgs().empty());
  }
};

TEST_F(LookupTest, RecordsAndSeparators) {
  dictionary(
      sjis("apple\t林檎\r\nbanana バナナ\r\ncherry　桜桃\r\nlook+up  調べる\r\nand/or 及び\r\n"
           "date/日付\r\nfig 無花果\n"));
  struct Case {
    const char* word;
    std::string expected;
  } cases[] = {
      {"apple", sjis("apple||林檎\r\n")},
      {"banana", sjis("banana||バナナ\r\n")},
      {"cherry", sjis("cherry||桜桃\r\n")},  // full-width space skipped whole
      {"look+up", sjis("look+up||調べる\r\n")},
      {"and", sjis("and||or 及び\r\n")},
      {"date", sjis("date||日付\r\n")},
      {"fig", sjis("fig||無花果\r\n")},  // LF alone reads as CR LF
      {"Apple", "miss"},
      {"grape", "miss"},
      {"and/or", "end"},  // '/' below 0x40; ends the run
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, look(c.word)) << c.word;
}

// Every Part digit but 0 means the lines hold part codes; only 1 has them
// checked by the rules, but all have them split off.
TEST_F(LookupTest, PartCodeSplitForEveryDigitButZero) {
  for (const char part : {'0', '1', '2', '9'}) {
    dictionary(sjis("run v 走る\r\n"), part);
    EXPECT_EQ(part - '0', r.dic.Part);
    EXPECT_EQ(sjis(part == '0' ? "run||v 走る\r\n" : "run|v|走る\r\n"), look("run")) << part;
    addin::dict::close_dictionary(r.dic);
  }
}

TEST_F(LookupTest, PartCodeSplit) {
  dictionary(sjis("run v 走る\r\nwalk verbal 歩く\r\nsing あいう 歌う\r\napple 林檎\r\nrest n\r\n"), '1');
  EXPECT_EQ(1, r.dic.Part);
  EXPECT_EQ(sjis("run|v|走る\r\n"), look("run"));
  EXPECT_EQ(sjis("walk|verba|歩く\r\n"), look("walk"));  // cut to 5; meaning after the field
  EXPECT_EQ(sjis("sing|あい|歌う\r\n"), look("sing"));   // cut at a character boundary
  EXPECT_EQ(sjis("apple|林檎|\r\n"), look("apple"));     // no part code: first word taken
  EXPECT_EQ("rest|n|\r\n", look("rest"));
}

TEST_F(LookupTest, WrongCharacterEndsTheRun) {
  dictionary("a x\r\n");
  EXPECT_EQ("end", look("US$"));
  EXPECT_EQ(std::vector<std::string>{"msg0 Containing Wrong Character ( 0x24 ) !"}, msgs());
  host.messages.clear();
  EXPECT_EQ("end", look("a.b"));
  EXPECT_EQ("msg0 Containing Wrong Character ( 0x2e ) !", msgs().back());
  // Digits and the four mapped signs pass.
  ASSERT_TRUE(open());
  EXPECT_EQ("miss", look("rock'n'roll-2&+"));
}

TEST_F(LookupTest, CollidingHeadwordsAreBothFound) {
  ASSERT_EQ(hash_of("aXbXcXdXeX"), hash_of("aYbYcYdYeY"));
  dictionary("aXbXcXdXeX one\r\naYbYcYdYeY two\r\naXbXcXdXeX dup\r\n");
  EXPECT_EQ("aXbXcXdXeX||one\r\n", look("aXbXcXdXeX"));  // the first line of equal headwords
  EXPECT_EQ("aYbYcYdYeY||two\r\n", look("aYbYcYdYeY"));
  EXPECT_EQ("miss", look("aZbXcXdXeX"));
}

TEST_F(LookupTest, ProbeWrapsFromTheLastSlotAndNextCandidateStartsClear) {
  const std::string last = word_with_hash(3988);
  ASSERT_FALSE(last.empty());
  const std::string text = "a x\r\n" + last + " wrapped\r\n";
  // Slot 3988 holds another hash; the word lies in slot 0.
  by_hand(text, hand_index(3, 3989, {{3988, 77, 0}, {0, 3988, 5}, {1876, 1876, 0}}));
  EXPECT_EQ(last + "||wrapped\r\n", look(last));
  EXPECT_EQ(std::vector<std::string>{"msg0 Now Researching Index file from Hed !"}, msgs());
  EXPECT_EQ(1, r.dic.SeekNo);
  EXPECT_EQ("a||x\r\n", look("a"));
  EXPECT_EQ(0, r.dic.SeekNo);
  EXPECT_EQ(1u, msgs().size());
}

TEST_F(LookupTest, ProbeThroughAFullTableIsDamage) {
  std::vector<dict_test::SlotEntry> all;
  for (uint32_t k = 0; k < 3989; ++k) all.push_back({k, 77, 0});
  by_hand("a x\r\n", hand_index(2, 3989, all));
  EXPECT_EQ("end", look("a"));
  // The message says how to get out of it.
  ASSERT_EQ(2u, msgs().size());
  EXPECT_EQ("msg0 Now Researching Index file from Hed !", msgs()[0]);
  EXPECT_EQ(0u, msgs()[1].rfind("msg0 Index file is unnusual ! (", 0)) << msgs()[1];
  EXPECT_TRUE(msgs()[1].ends_with("d.idx: delete it to have it rebuilt)")) << msgs()[1];
}

TEST_F(LookupTest, HashZeroHeadwordsAreFoundAndMissingAtIsAMiss) {
  dictionary("a x\r\n");
  EXPECT_EQ("miss", look("@"));
  EXPECT_TRUE(msgs().empty());
  addin::dict::close_dictionary(r.dic);

  dictionary("a x\r\n@ at\r\n");  // slot (0, 5)
  EXPECT_EQ("@||at\r\n", look("@"));
  addin::dict::close_dictionary(r.dic);

  dictionary("@ first\r\na x\r\n");  // slot (0, 0) reads as free
  EXPECT_EQ("@||first\r\n", look("@"));
  EXPECT_EQ("a||x\r\n", look("a"));
}

TEST_F(LookupTest, DamagedSlotsArePassed) {
  const uint32_t h = hash_of("word");
  const std::string text = "word ok\r\n\r\nlonely\r\n";
  // Offsets past the end, into the middle of a line, at an empty line and
  // at a line without separator, then the true one.
  by_hand(text, hand_index(4, 3989, {{h, h, 999999}, {h + 1, h, 3}, {h + 2, h, 9}, {h + 3, h, 11}, {h + 4, h, 0}}));
  EXPECT_EQ("word||ok\r\n", look("word"));
  EXPECT_EQ("miss", look("lonely"));
}

TEST_F(LookupTest, OverlongHeadwordAtASlotEndsTheRun) {
  const std::string cand(239, 'h');
  const uint32_t h = hash_of(cand);
  by_hand(std::string(240, 'h') + " x\r\n", hand_index(2, 3989, {{h, h, 0}}));
  EXPECT_EQ("end", look(cand));
  EXPECT_EQ(std::vector<std::string>{"msg0 Word size is too long!"}, msgs());
}

TEST_F(LookupTest, EmptyWordMatchesALineThatBeginsWithASeparator) {
  dictionary("a x\r\n\tempty\r\n");
  EXPECT_EQ("||empty\r\n", look(""));
}

}  // namespace

namespace {

// An index built before further pieces of over-long lines were left out
// may hold a slot at one: the slot names no record and is passed.
TEST_F(LookupTest, ASlotAtAFurtherPieceOfALineIsPassed) {
  const std::string text = "a x\r\nwide " + std::string(1594, 'x') + "zzz qqq\r\n";
  addin::Word conv{};
  addin::dict::StrConv("zzz", conv);
  const uint32_t h = addin::dict::hash(conv, 3, 3989);
  by_hand(text, hand_index(3, 3989, {{1876, 1876, 0}, {h, h, 5 + 1599}}));
  EXPECT_EQ("miss", look("zzz"));
  EXPECT_EQ("a||x\r\n", look("a"));
}

}  // namespace
