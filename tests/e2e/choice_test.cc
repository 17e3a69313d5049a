// Choosing a translation in a scripted editor session: in the text
// (Select 1), from the menu (Select 2) and on the message line (Select 3).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/scratch.h"
#include "tests/support/session_run.h"

namespace {

using testing_support::ScriptedSession;
using testing_support::SessionResult;
using testing_support::sjis;
using testing_support::utf8;

const std::string kText = "apple pie\r\nnext line\r\nlast line\r\n";
const std::string kAfterWord = "next line\r\nlast line\r\n";

// A rule line of the in-text list at window width w.
std::string rule(int w) {
  std::string s;
  for (int k = 1; k < w; ++k) s += "\x86\x44";
  return s;
}

// The three lines listed below the word's line.
std::string listed(const std::string& disp, int w) { return rule(w) + "\r\n" + disp + ",\r\n" + rule(w) + "\r\n"; }

std::vector<std::string> keys(const std::vector<std::string>& codes) {
  std::vector<std::string> in;
  for (const auto& c : codes) in.push_back("key " + c);
  return in;
}

struct Fixture {
  std::string settings = "Select=1\r\n";  // lines after Dic_1, Dic_2, Multi and Syn
  std::string d1 = "apple M1,M2\r\n";
  std::string d2 = "apple M3\r\n";
  std::string text = kText;
  int width = 80;
  std::vector<std::string> input;
};

// Runs mirka once on the word apple at the start of the text.
SessionResult run(const Fixture& f) {
  ScriptedSession s;
  s.work().write("MIRKA.CFG", "Dic_1=d1\r\nDic_2=d2\r\nMulti=1\r\nSyn=r\r\n" + f.settings);
  s.work().write("r.syn", "");
  s.work().write("d1.dic", f.d1);
  s.work().write("d2.dic", f.d2);
  s.set_text(f.text);
  s.set_cursor(1, 1);
  s.set_width(f.width);
  s.set_input(f.input);
  return s.run();
}

// The log lines that begin with prefix, without it.
std::vector<std::string> logged(const SessionResult& r, const std::string& prefix) {
  std::vector<std::string> out;
  for (const auto& l : r.log_lines())
    if (l.compare(0, prefix.size(), prefix) == 0) out.push_back(l.substr(prefix.size()));
  return out;
}

// The message-line texts of the choice, in order.
std::vector<std::string> shown(const SessionResult& r) {
  std::vector<std::string> out;
  for (const auto& l : logged(r, "msg1 "))
    if (l.find(" /// (") != std::string::npos) out.push_back(l);
  return out;
}

void expect_clean(const SessionResult& r) {
  EXPECT_EQ(0, r.status) << r.err;
  EXPECT_TRUE(logged(r, "error").empty()) << r.log;
}

// ---- Select 1: the list in the text ----

TEST(InTextChoice, KeysMarkAndEnterWritesTheMarkedWord) {
  struct Case {
    std::vector<std::string> codes;
    const char* word;
  };
  const Case cases[] = {
      {{"0d"}, "M1"},
      {{"20", "20", "0d"}, "M3"},        // over " || " to the next dictionary
      {{"20", "20", "20", "0d"}, "M1"},  // Space on the last word wraps
      {{"08", "0d"}, "M1"},              // the first Backspace keeps the first word
      {{"08", "08", "0d"}, "M3"},        // the second marks the last word
      {{"08", "08", "08", "0d"}, "M2"},  // back over " || "
      {{"20", "08", "0d"}, "M2"},        // the same word from its other end
      {{"20", "20", "08", "20", "0d"}, "M3"},
      {{"41", "00", "09", "20", "7f", "0d"}, "M2"},  // other keys do nothing
  };
  for (const Case& c : cases) {
    Fixture f;
    f.input = keys(c.codes);
    const SessionResult r = run(f);
    SCOPED_TRACE(testing::PrintToString(c.codes));
    expect_clean(r);
    // Tdel not '1': the list and its rule lines stay below the word's line.
    EXPECT_EQ(std::string("apple( ") + c.word + " ) pie\r\n" + listed("M1,M2 || M3", 80) + kAfterWord, r.text);
    EXPECT_EQ("1 6\n", r.cursor);
  }
}

TEST(InTextChoice, EscWritesNothing) {
  Fixture f;
  f.input = keys({"20", "1b"});
  SessionResult r = run(f);
  expect_clean(r);
  EXPECT_EQ("apple pie\r\n" + listed("M1,M2 || M3", 80) + kAfterWord, r.text);
  EXPECT_EQ("1 6\n", r.cursor);

  f.settings = "Select=1\r\nTdel=1\r\n";
  f.input = keys({"20", "1b"});
  r = run(f);
  expect_clean(r);
  EXPECT_EQ(kText, r.text);
  EXPECT_EQ("1 6\n", r.cursor);
}

// With Tdel '1' only the word's line changes, also where the list line
// wraps on the screen (the removal counts screen lines).
TEST(InTextChoice, TdelRemovesOnlyTheList) {
  struct Case {
    int width;
    std::string d1;
    std::vector<std::string> codes;
    std::string text, expected;
  };
  const std::string after = " ) pie\r\n" + kAfterWord;
  const Case cases[] = {
      {80, "apple M1,M2\r\n", {"20", "20", "0d"}, kText, "apple( M3" + after},
      {10, "apple M1,M2\r\n", {"20", "20", "0d"}, kText, "apple( M3" + after},
      {10, "apple alpha,beta,gamma,delta,epsilon\r\n", {"20", "20", "20", "20", "0d"}, kText, "apple( epsilon" + after},
      {10, "apple alpha,beta,gamma,delta,epsilon\r\n", {"08", "08", "0d"}, kText, "apple( M3" + after},
      // the word's line is the last line, without a line end
      {80, "apple M1,M2\r\n", {"0d"}, "apple pie", "apple( M1 ) pie"},
      {10, "apple M1,M2\r\n", {"0d"}, "apple pie", "apple( M1 ) pie"},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.settings = "Select=1\r\nTdel=1\r\n";
    f.d1 = c.d1;
    f.width = c.width;
    f.text = c.text;
    f.input = keys(c.codes);
    const SessionResult r = run(f);
    SCOPED_TRACE("width " + std::to_string(c.width) + ", " + c.d1);
    expect_clean(r);
    EXPECT_EQ(c.expected, r.text);
    EXPECT_EQ("1 6\n", r.cursor);
  }
}

// A kept comment: Space after the last word wraps instead of walking onto
// the rule line below, so nothing but a word is ever written.
TEST(InTextChoice, KeptCommentNeverLeavesTheListLine) {
  for (int width : {80, 10}) {
    SCOPED_TRACE("width " + std::to_string(width));
    Fixture f;
    f.settings = "Select=1\r\n";
    f.d1 = "apple M1,M2 ;C\r\n";
    f.d2 = "pear P\r\n";
    f.width = width;
    f.input = keys({"20", "20", "0d"});
    SessionResult r = run(f);
    expect_clean(r);
    EXPECT_EQ("apple( M1 ) pie\r\n" + listed("M1,M2 ;C", width) + kAfterWord, r.text);

    f.settings = "Select=1\r\nTdel=1\r\n";
    f.input = keys({"20", "20", "20", "0d"});  // around once more
    r = run(f);
    expect_clean(r);
    EXPECT_EQ("apple( M2 ) pie\r\n" + kAfterWord, r.text);
  }
}

// A comment right after a word, without a blank: the ';' ends the word, and
// Backspace from it keeps the word whole.
TEST(InTextChoice, SemicolonRightAfterAWord) {
  struct Case {
    std::vector<std::string> codes;
    const char* word;
  };
  const Case cases[] = {
      {{"08", "0d"}, "M1"},      {{"20", "0d"}, "C"}, {{"20", "08", "0d"}, "C"}, {{"20", "20", "08", "0d"}, "M1"},
      {{"08", "08", "0d"}, "C"},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.settings = "Select=1\r\nTdel=1\r\n";
    f.d1 = "apple M1;C\r\n";
    f.d2 = "pear P\r\n";
    f.input = keys(c.codes);
    const SessionResult r = run(f);
    SCOPED_TRACE(testing::PrintToString(c.codes));
    expect_clean(r);
    EXPECT_EQ(std::string("apple( ") + c.word + " ) pie\r\n" + kAfterWord, r.text);
  }
}

TEST(InTextChoice, DoubleAndSingleByteWordsAreMarkedWhole) {
  const std::string ringo = sjis("林檎"), point = sjis("ポイント");  // ポ ends in 7Ch
  struct Case {
    std::vector<std::string> codes;
    std::string word;
  };
  const Case cases[] = {
      {{"0d"}, ringo},
      {{"20", "0d"}, "x"},
      {{"20", "20", "0d"}, point},
      {{"08", "08", "0d"}, point},
      {{"08", "08", "08", "0d"}, "x"},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.settings = "Select=1\r\nTdel=1\r\n";
    f.d1 = "apple " + ringo + ",x," + point + "\r\n";
    f.d2 = "pear P\r\n";
    f.input = keys(c.codes);
    const SessionResult r = run(f);
    SCOPED_TRACE(utf8(c.word));
    expect_clean(r);
    EXPECT_EQ("apple( " + c.word + " ) pie\r\n" + kAfterWord, r.text);
  }
}

// A "|" inside a meaning is a byte of its word in every way of choosing;
// only " || " between the dictionaries ends a word.
TEST(Choice, SingleBarStaysInItsWord) {
  const std::string lock = sjis("ロック|鍵");  // ク is 83h 4Eh
  const std::string d1 = "apple " + lock + ",ab|cd\r\n";
  struct Case {
    const char* select;
    std::vector<std::string> input;
    std::string word;
  };
  const Case cases[] = {
      {"1", keys({"0d"}), lock},
      {"1", keys({"20", "0d"}), "ab|cd"},
      {"1", keys({"20", "20", "0d"}), "M3"},  // over " || "
      {"1", keys({"08", "08", "0d"}), "M3"},
      {"1", keys({"08", "08", "08", "0d"}), "ab|cd"},  // back over " || "
      {"1", keys({"20", "20", "08", "08", "0d"}), "ab|cd"},
      {"2", {"menu 1"}, lock},
      {"2", {"menu 2"}, "ab|cd"},
      {"2", {"menu 3"}, "M3"},
      {"3", keys({"20", "0d"}), "ab|cd"},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.settings = std::string("Select=") + c.select + "\r\nTdel=1\r\n";
    f.d1 = d1;
    f.input = c.input;
    const SessionResult r = run(f);
    SCOPED_TRACE(std::string("Select ") + c.select + " " + testing::PrintToString(c.input));
    expect_clean(r);
    EXPECT_EQ("apple( " + c.word + " ) pie\r\n" + kAfterWord, r.text);
    if (*c.select == '2') {
      EXPECT_EQ((std::vector<std::string>{" A| " + lock + " ", " B| ab|cd     ", " C| M3        "}),
                logged(r, "item "));
    }
  }
}

// ---- Select 2: the menu ----

TEST(MenuChoice, ItemsOfOneLengthAndTheChosenWord) {
  Fixture f;
  f.settings = "Select=2\r\n";
  f.input = {"menu 3"};
  SessionResult r = run(f);
  expect_clean(r);
  EXPECT_EQ(std::vector<std::string>{"Select"}, logged(r, "menu "));
  EXPECT_EQ((std::vector<std::string>{" A| M1 ", " B| M2 ", " C| M3 "}), logged(r, "item "));
  EXPECT_EQ("apple( M3 ) pie\r\n" + kAfterWord, r.text);
  EXPECT_EQ("1 6\n", r.cursor);

  // Padded to the widest word; the same word twice is offered once.
  f.d1 = "apple M1,M22,M3\r\n";
  f.input = {"menu 2"};
  r = run(f);
  expect_clean(r);
  EXPECT_EQ((std::vector<std::string>{" A| M1  ", " B| M22 ", " C| M3  "}), logged(r, "item "));
  EXPECT_EQ("apple( M22 ) pie\r\n" + kAfterWord, r.text);
}

TEST(MenuChoice, CancelWritesNothing) {
  Fixture f;
  f.settings = "Select=2\r\n";
  f.input = {"menu cancel"};
  const SessionResult r = run(f);
  expect_clean(r);
  EXPECT_EQ(3u, logged(r, "item ").size());
  EXPECT_EQ(kText, r.text);
  EXPECT_EQ("1 1\n", r.cursor);
}

TEST(MenuChoice, MoreThanTwentyWordsOfferTheFirstTwenty) {
  std::string meaning;
  for (int k = 1; k <= 21; ++k)
    meaning += (k > 1 ? "," : "") + std::string("w") + (k < 10 ? "0" : "") + std::to_string(k);
  Fixture f;
  f.settings = "Select=2\r\n";
  f.d1 = "apple " + meaning + "\r\n";
  f.d2 = "pear P\r\n";
  f.input = {"menu 20"};
  const SessionResult r = run(f);
  expect_clean(r);
  const std::string too_many = "msg0 To Many Tword !  Express only No.1\x81\x60No.20";
  const auto lines = r.log_lines();
  const auto msg = std::find(lines.begin(), lines.end(), too_many);
  const auto menu = std::find(lines.begin(), lines.end(), "menu Select");
  ASSERT_NE(lines.end(), msg) << r.log;
  ASSERT_NE(lines.end(), menu);
  EXPECT_LT(msg, menu);
  const auto items = logged(r, "item ");
  ASSERT_EQ(20u, items.size());
  EXPECT_EQ(" A| w01 ", items.front());
  EXPECT_EQ(" T| w20 ", items.back());
  EXPECT_EQ("apple( w20 ) pie\r\n" + kAfterWord, r.text);
}

// ---- Select 3: the message line ----

TEST(MessageLineChoice, KeysStepAroundAndEnterWritesTheShownWord) {
  Fixture f;
  f.settings = "Select=3\r\n";
  f.input = keys({"41", "20", "41", "08", "08", "0d"});
  const SessionResult r = run(f);
  expect_clean(r);
  EXPECT_EQ((std::vector<std::string>{
                "apple /// (1/3) M1",
                "apple /// (2/3) M2",
                "apple /// (3/3) M3",
                "apple /// (1/3) M1",  // any other key wraps to the first
                "apple /// (3/3) M3",  // Backspace on the first shows the last
                "apple /// (2/3) M2",
            }),
            shown(r));
  EXPECT_EQ("apple( M2 ) pie\r\n" + kAfterWord, r.text);
  EXPECT_EQ("1 6\n", r.cursor);
}

TEST(MessageLineChoice, EscWritesNothing) {
  Fixture f;
  f.settings = "Select=3\r\n";
  f.input = keys({"20", "1b"});
  const SessionResult r = run(f);
  expect_clean(r);
  EXPECT_EQ(kText, r.text);
  EXPECT_EQ("1 1\n", r.cursor);
}

// The longest word and the widest translation word are shown and written
// whole: the 79-byte menu item and a message line of over 300 bytes.
TEST(LongWords, ItemAndMessageLineAreNeverCut) {
  const std::string word(239, 'q');
  const std::string wide = std::string(73, 'w') + "z";
  Fixture f;
  f.d1 = word + " " + wide + ",M2\r\n";
  f.d2 = "pear P\r\n";
  f.text = word + " pie\r\n" + kAfterWord;

  f.settings = "Select=2\r\n";
  f.input = {"menu 1"};
  SessionResult r = run(f);
  expect_clean(r);
  EXPECT_EQ((std::vector<std::string>{" A| " + wide + " ", " B| M2" + std::string(72, ' ') + " "}), logged(r, "item "));
  EXPECT_EQ(word + "( " + wide + " ) pie\r\n" + kAfterWord, r.text);

  f.settings = "Select=3\r\n";
  f.input = keys({"0d"});
  r = run(f);
  expect_clean(r);
  EXPECT_EQ(std::vector<std::string>{word + " /// (1/2) " + wide}, shown(r));
  EXPECT_EQ(word + "( " + wide + " ) pie\r\n" + kAfterWord, r.text);
}

}  // namespace
