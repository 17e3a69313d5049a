// Japanese conjugations undone by the shipped rules (JSyn) in scripted
// editor sessions: each kind of ending, chains of them, する and くる, the
// parts that decide, and the runs of Longest; the translation goes after
// the whole conjugated form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/scratch.h"
#include "tests/support/session_run.h"

namespace {

using testing_support::ScriptedSession;
using testing_support::SessionResult;
using testing_support::sjis;
using testing_support::utf8;

// Lines as the importer writes EDICT's: the part marks of verbs and
// adjectives, nouns unmarked. する's reading also holds 擦る, and なく a
// verb that is not 無い.
const std::vector<std::string> kDictionary = {
    "食べる {v1}to eat",
    "歩く {v5k}to walk",
    "使う {v5u}to use",
    "近づく {v5k}to approach",
    "書く {v5k}to write",
    "見る {v1}to see",
    "なる {v5r}to become",
    "なく {v5k}to cry",
    "大きい {adj-i}big",
    "する {v5r}to rub,{vs-i}to do",
    "勉強 {vs}study",
    "来る {vk}to come",
    "くる {v5r}to reel,{vk}to come",
    "くれる {v1}to give",
    "きる {v5r}to cut,{v1}to wear",
    "すると thereupon",
    "される {v1}to be done",
    "になう {v5u}to carry",
    "実行 {vs}execution",
    "しま island",
    "した tongue",
    "して doer",
    "しない bamboo sword",
    "食 food",
    "歩 step",
    "使 messenger",
};

// The line after a run with the cursor on byte column (from 1).
std::string written(const std::string& text, int column, const std::string& settings = "JSyn=j\r\nSenses=1\r\n") {
  ScriptedSession s;
  s.work().write("MIRKA.CFG", "Dic_1=e\r\nDic_5=j\r\nSyn=e\r\nLongest=1\r\n" + settings);
  s.work().write("e.dic", "dog dog\r\n");
  s.work().write("e.syn", "");
  s.work().write("j.syn", testing_support::read_file(MIRKA_SOURCE_DIR "/samples/japanese.syn"));
  std::string d;
  for (const std::string& l : kDictionary) d += sjis(l) + "\r\n";
  s.work().write("j.dic", d);
  s.set_text(sjis(text) + "\r\n");
  s.set_cursor(1, column);
  s.set_input({});
  const SessionResult r = s.run();
  EXPECT_EQ(0, r.status) << r.err;
  return utf8(r.text.substr(0, r.text.find("\r\n")));
}

struct Case {
  const char* text;
  const char* want;
};

void check(const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_EQ(c.want, written(c.text, 1)) << c.text;
}

TEST(Conjugations, EachKindOfEnding) {
  check({
      {"食べました", "食べました( to eat (past) )"},  // polite past
      {"食べます", "食べます( to eat )"},             // polite
      {"歩いて", "歩いて( to walk )"},                // te-form
      {"使って", "使って( to use )"},
      {"書いた", "書いた( to write (past) )"},        // past
      {"食べない", "食べない( to eat (neg) )"},       // negative
      {"書ける", "書ける( to write (can) )"},         // potential
      {"書かれる", "書かれる( to write (pass) )"},    // passive
      {"食べさせる", "食べさせる( to eat (caus) )"},  // causative
      {"食べよう", "食べよう( to eat (vol) )"},       // volitional
      {"書けば", "書けば( to write (if) )"},          // conditional
      {"大きかった", "大きかった( big (past) )"},     // i-adjective
      {"大きく", "大きく( big )"},
      {"書いてみる", "書いてみる( to write (try) )"},  // after the te-form
      {"勉強し", "勉強し( study )"},                   // a noun's する as a stem
  });
}

TEST(Conjugations, ChainsOfTwoAndMore) {
  check({
      {"食べられた", "食べられた( to eat (pass) (past) )"},
      {"大きくなかった", "大きくなかった( big (neg) (past) )"},
      {"書かなかった", "書かなかった( to write (neg) (past) )"},
      {"食べませんでした", "食べませんでした( to eat (neg) (past) )"},
      {"近づいています", "近づいています( to approach )"},
      {"食べさせられました", "食べさせられました( to eat (caus) (pass) (past) )"},
  });
}

TEST(Conjugations, SuruAndKuru) {
  check({
      // The verb's own items, not those of 擦る under the same reading,
      // and not the nouns written the same.
      {"しました", "しました( to do (past) )"},
      {"した", "した( to do (past) )"},
      {"して", "して( to do )"},
      {"しない", "しない( to do (neg) )"},
      {"勉強しました", "勉強しました( study (past) )"},
      {"きます", "きます( to come )"},
      {"来ない", "来ない( to come (neg) )"},
      {"こなかった", "こなかった( to come (neg) (past) )"},
  });
}

TEST(Conjugations, ThePartDecidesAndSomeFormsStay) {
  check({
      // った -> く fits なく, but that is no verb of its kind: なる.
      {"なった", "なった( to become (past) )"},
      // きた is くる before it is 着る.
      {"きた", "きた( to come (past) )"},
      // A verb in its own form is not taken for another's.
      {"くれる", "くれる( to give )"},
      // A stem alone is no form of the rules: the longest run is 食.
      {"食べ", "食( food )べ"},
      // No rule makes anything of しま.
      {"しま", "しま( island )"},
      // する as written is the verb "to do" (its own rule), not 擦る.
      {"する", "する( to do )"},
      // A rule of the whole word goes before the word's own line.
      {"される", "される( to do (pass) )"},
  });
}

TEST(Conjugations, RunsFromTheCursorUnderLongest) {
  const std::string line = "私はご飯を食べました。";
  const int on_taberu = static_cast<int>(sjis("私はご飯を").size()) + 1;
  EXPECT_EQ("私はご飯を食べました( to eat (past) )。", written(line, on_taberu));
  // The restored しました beats the longer raw run しま of it.
  const int on_shi = static_cast<int>(sjis("それを").size()) + 1;
  EXPECT_EQ("それをしました( to do (past) )。", written("それをしました。", on_shi));
  EXPECT_EQ("歩いて( to walk )行く", written("歩いて行く", 1));
  // After a noun, a run is more often an ending than a word of its own:
  // する and と, not "thereupon"; at the start of a run it is the word.
  const int on_suru = static_cast<int>(sjis("実行").size()) + 1;
  EXPECT_EQ("実行する( to do )と", written("実行すると", on_suru));
  EXPECT_EQ("すると( thereupon )", written("すると", 1));
  // A cursor inside the word: the runs from it, not the whole word
  // (になっています would be になう).
  EXPECT_EQ("になっています( to become )", written("になっています", static_cast<int>(sjis("に").size()) + 1));
  EXPECT_EQ("になっています( to carry )", written("になっています", 1));
}

TEST(Conjugations, WithoutTheKeyAsBefore) {
  EXPECT_EQ("食( food )べました", written("食べました", 1, ""));
  EXPECT_EQ("しま( island )した", written("しました", 1, ""));
  // Without Senses the rules still work, the note glued to each item as
  // every rule-made word's is.
  EXPECT_EQ("食べました( to eat_(past) )", written("食べました", 1, "JSyn=j\r\n"));
}

// A Japanese rules file that cannot be read ends a run on a Japanese word
// with the message of the rules file, naming it; the text stays.
TEST(Conjugations, MissingRulesFileIsNamed) {
  ScriptedSession s;
  s.work().write("MIRKA.CFG", "Dic_5=j\r\nJSyn=gone\r\n");
  s.work().write("j.dic", sjis("食べる {v1}to eat") + "\r\n");
  s.set_text(sjis("食べました") + "\r\n");
  s.set_cursor(1, 1);
  s.set_input({});
  const SessionResult r = s.run();
  EXPECT_EQ(sjis("食べました") + "\r\n", r.text);
  EXPECT_NE(std::string::npos, r.log.find("Syn File can't open !")) << r.log;
  EXPECT_NE(std::string::npos, r.log.find("gone.syn")) << r.log;
}

// Rules that feed each other without end (an empty ending each adds to)
// give up after a bounded number of forms: the run asks to register.
TEST(Conjugations, RulesThatFeedEachOtherComeToAnEnd) {
  ScriptedSession s;
  s.work().write("MIRKA.CFG", "Dic_5=j\r\nJSyn=j\r\n");
  std::string rules = "s\tv\t" + sjis("た") + "\t_\t\t\r\n";
  for (int k = 0; k < 299; ++k) rules += "c\tv\t\t" + sjis("あ") + "\t\tv\r\n";
  s.work().write("j.syn", rules);
  s.work().write("j.dic", sjis("食べる {v1}to eat") + "\r\n");
  s.set_text(sjis("食べた") + "\r\n");
  s.set_cursor(1, 1);
  s.set_input({});
  const SessionResult r = s.run();
  EXPECT_EQ(0, r.status) << r.err;
  EXPECT_NE(std::string::npos, r.log.find("Register ?")) << r.log;
}

}  // namespace
