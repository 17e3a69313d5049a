// Words taken from the cursor under Longest=1, in scripted editor
// sessions: the longest run of a Japanese word that a dictionary holds,
// and the phrase an English word begins. The translation goes right after
// what was found, in every way of choosing.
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

struct Words {
  std::string settings = "Longest=1\r\n";  // lines after the dictionaries
  std::vector<std::string> e1 = {"look v 見る",        "look+up  調べる",
                                 "be+able+to  できる", "pick+up+the+pieces  立ち直る",
                                 "costs n 費用",       "word n 単語"};
  std::vector<std::string> e2;
  std::vector<std::string> j5 = {"単語 word", "辞書 dictionary", "翻訳 translation", "本 book"};
  std::vector<std::string> j6, j7;
  std::string text;  // UTF-8, one line; CR LF is added
  int column = 1;    // byte column of the cursor, from 1
  std::vector<std::string> input;
};

SessionResult run(const Words& w) {
  ScriptedSession s;
  std::string cfg = "Dic_1=e1\r\nDic_5=j5\r\nSyn=r\r\nPart=1\r\n";
  if (!w.e2.empty()) cfg += "Dic_2=e2\r\n";
  if (!w.j6.empty()) cfg += "Dic_6=j6\r\n";
  if (!w.j7.empty()) cfg += "Dic_7=j7\r\n";
  s.work().write("MIRKA.CFG", cfg + w.settings);
  s.work().write("r.syn", "s\tv\ts\t_\t(3sg)\tv\r\n");
  auto dic = [&s](const std::string& name, const std::vector<std::string>& lines) {
    std::string d;
    for (const std::string& l : lines) d += sjis(l) + "\r\n";
    if (!lines.empty()) s.work().write(name + ".dic", d);
  };
  dic("e1", w.e1);
  dic("e2", w.e2);
  dic("j5", w.j5);
  dic("j6", w.j6);
  dic("j7", w.j7);
  s.set_text(sjis(w.text) + "\r\n");
  s.set_cursor(1, w.column);
  s.set_input(w.input);
  SessionResult r = s.run();
  EXPECT_EQ(0, r.status) << r.err;
  return r;
}

bool asked_to_register(const SessionResult& r) {
  const auto lines = r.log_lines();
  return std::find(lines.begin(), lines.end(), "yesno  Register ? ") != lines.end();
}

// The message-line texts of the choice.
std::vector<std::string> messages(const SessionResult& r) {
  std::vector<std::string> m;
  for (const std::string& l : r.log_lines())
    if (l.rfind("msg1 ", 0) == 0 && l.find(" /// (") != std::string::npos) m.push_back(l);
  return m;
}

// The byte column of the n-th character (from 1) of a UTF-8 text that is
// all double-byte in Shift-JIS up to it.
int at_char(int n) { return 2 * (n - 1) + 1; }

struct Case {
  const char* name;
  std::string text;
  int column;
  std::string want;  // the line after the run; empty: " Register ? " and no change
};

void check(const Words& base, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    Words w = base;
    w.text = c.text;
    w.column = c.column;
    const SessionResult r = run(w);
    SCOPED_TRACE(c.name);
    if (c.want.empty()) {
      EXPECT_TRUE(asked_to_register(r)) << r.log;
      EXPECT_EQ(sjis(c.text) + "\r\n", r.text);
    } else {
      EXPECT_FALSE(asked_to_register(r));
      EXPECT_EQ(c.want, utf8(r.text.substr(0, r.text.size() - 2)));
      EXPECT_EQ("\r\n", r.text.substr(r.text.size() - 2));
    }
  }
}

const std::string kLine = "単語と辞書、翻訳。";

TEST(Longest, JapaneseRunFromTheCursor) {
  check(Words{}, {
                     {"on 辞: 辞書", kLine, at_char(4), "単語と辞書( dictionary )、翻訳。"},
                     {"on the second byte of 辞", kLine, at_char(4) + 1, "単語と辞書( dictionary )、翻訳。"},
                     {"on 単: shorter and shorter to 単語", kLine, at_char(1), "単語( word )と辞書、翻訳。"},
                     {"on 翻: the whole word", kLine, at_char(7), "単語と辞書、翻訳( translation )。"},
                     {"one character", "本棚", at_char(1), "本( book )棚"},
                     {"a run at the line's end", "赤い辞書", at_char(3), "赤い辞書( dictionary )"},
                     {"on と: no run, the whole word is offered", kLine, at_char(3), ""},
                     {"on 書: no run", kLine, at_char(5), ""},
                 });
}

TEST(Longest, AbsentOrOffIsTodaysCapture) {
  for (const char* settings : {"", "Longest=0\r\n", "Longest=x\r\n"}) {
    Words w;
    w.settings = settings;
    check(w, {
                 {"on 辞", kLine, at_char(4), ""},
                 {"on 単", kLine, at_char(1), ""},
                 {"on 翻", kLine, at_char(7), "単語と辞書、翻訳( translation )。"},
                 {"Look", "Look up the word.", 1, "Look( 見る ) up the word."},
             });
  }
}

TEST(Longest, WhatIsOfferedForRegistrationIsTheWholeWord) {
  Words w;
  w.text = kLine;
  w.column = at_char(3);
  w.input = {"yes", "line " + sjis("単語と辞書 x")};
  const SessionResult r = run(w);
  const auto lines = r.log_lines();
  EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), "buffer " + sjis("単語と辞書 "))) << r.log;
}

// The longest run that any dictionary of the chain holds decides; under
// Multi every dictionary's meanings for it are merged.
TEST(Longest, ChainOfDictionaries) {
  Words w;
  w.j5 = {"辞書 A1", "言語 L"};
  w.j6 = {"辞書型 B"};
  w.j7 = {"辞書型 C", "辞書 A3"};
  w.text = "辞書型言語";
  w.column = 1;
  EXPECT_EQ(sjis("辞書型( B )言語\r\n"), run(w).text);
  w.settings = "Longest=1\r\nMulti=1\r\n";
  EXPECT_EQ(sjis("辞書型( B || C )言語\r\n"), run(w).text);
  // A run from a later character; j6 lacks it and adds nothing.
  w.j6 = {"型 T"};
  w.j7 = {"言語 L7"};
  w.column = at_char(4);
  EXPECT_EQ(sjis("辞書型言語( L || L7 )\r\n"), run(w).text);
}

TEST(Longest, Phrases) {
  check(Words{},
        {
            {"two words", "Look up the word.", 1, "Look up( 調べる ) the word."},
            {"three words", "you will be able to translate it", 10, "you will be able to( できる ) translate it"},
            {"four words", "pick up the pieces now", 3, "pick up the pieces( 立ち直る ) now"},
            {"blanks and tabs between", "look \t up", 1, "look \t up( 調べる )"},
            {"in capitals", "LOOK UP", 1, "LOOK UP( 調べる )"},
            {"at the end of the line", "I will look up", 8, "I will look up( 調べる )"},
            {"cut by a comma", "look, up", 1, "look( 見る ), up"},
            {"cut by a full-width comma", "look、up", 1, "look( 見る )、up"},
            {"cursor on the second word", "Look up the word.", 6, ""},
            {"no phrase: the word and its rules", "look at it", 1, "look( 見る ) at it"},
            {"a '$' in a following word is never looked up", "costs $5", 1, "costs( 費用 ) $5"},
            {"already a phrase", "look+up now", 1, "look+up( 調べる ) now"},
        });
}

TEST(Longest, PhraseThroughTheChainUnderMulti) {
  Words w;
  w.e2 = {"look+up  見上げる", "word n 語"};
  w.settings = "Longest=1\r\nMulti=1\r\n";
  w.text = "Look up the word.";
  EXPECT_EQ("Look up( " + sjis("調べる || 見上げる") + " ) the word.\r\n", run(w).text);
}

// Where the translation goes after a run and after a phrase, in each way
// of choosing, and what the message line shows.
TEST(Longest, WritePositionInEverySelectMode) {
  struct Mode {
    std::string settings;
    std::vector<std::string> input;
  };
  const Mode modes[] = {
      {"", {}},
      {"Select=1\r\nTdel=1\r\n", {"key 0d"}},
      {"Select=2\r\n", {"menu 1"}},
      {"Select=3\r\n", {"key 0d"}},
      {"Mode=2\r\n", {}},
  };
  for (const Mode& m : modes) {
    SCOPED_TRACE(m.settings);
    Words w;
    w.settings = "Longest=1\r\n" + m.settings;
    w.input = m.input;
    const bool wide = m.settings == "Mode=2\r\n";
    const std::string open = wide ? "【 " : "( ", close = wide ? " 】" : " )";

    w.text = kLine;
    w.column = at_char(4);
    SessionResult r = run(w);
    EXPECT_EQ(sjis("単語と辞書" + open + "dictionary" + close + "、翻訳。\r\n"), r.text);
    EXPECT_EQ("1 11\n", r.cursor);
    if (m.settings == "Select=3\r\n") {
      EXPECT_EQ(std::vector<std::string>{"msg1 " + sjis("辞書") + " /// (1/1) dictionary"}, messages(r));
    }

    w.text = "Look up the word.";
    w.column = 1;
    r = run(w);
    EXPECT_EQ(sjis("Look up" + open + "調べる" + close + " the word.\r\n"), r.text);
    EXPECT_EQ("1 8\n", r.cursor);
    if (m.settings == "Select=3\r\n") {
      EXPECT_EQ(std::vector<std::string>{"msg1 Look up /// (1/1) " + sjis("調べる")}, messages(r));
    }
  }
}

}  // namespace
