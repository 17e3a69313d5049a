// Base forms beside the word as written (Base), the rule's part choosing
// the meanings of part-marked lines (Senses) and the caps of items and columns (Items, Width), in
// scripted editor sessions.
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

const char kDictionary[] =
    "able a 有能\r\n"
    "disable v 無効にする\r\n"
    "creation n 創造\r\n"
    "decompression n 展開,解凍\r\n"
    "display n ディスプレイ,展示用の陳列棚\r\n"
    "find v 見つける\r\n"
    "follow v 従う\r\n"
    "following n 次,後続,追随,遵守,順守,尾行,通り,明くる\r\n"
    "found v 設立,興す,起こす,作る,創る,造る,打ち立てる,開く\r\n"
    "GNU n ＧＮＵ\r\n"
    "gnu n ヌー\r\n"
    "go nv {n}碁,{v}行く,去る\r\n"
    "lock n 錠\r\n"
    "look+up  調べる\r\n"
    "stop v 止まる\r\n"
    "line nv {n}線,行,{v}並べる,裏打ちする\r\n"
    "mean v 意味する\r\n"
    "Mean n 平均\r\n"
    "means n 手段\r\n"
    "mousing n ネズミ捕り\r\n"
    "play v 遊ぶ\r\n"
    "specifying n 特定\r\n"
    "walk nv {n}散歩,歩道,{v}歩く,散歩する\r\n"
    "went - いらした\r\n";
const char kRules[] =
    "s\tv\twent\tgo\t(past)\tv\r\n"
    "s\tv\tfound\tfind\t(past)\tv\r\n"
    "s\tn\tmice\tmouse\t(pl)\tn\r\n"
    "s\tv\ting\t_\t(ing)\tv\r\n"
    "s\tv\tes\t_\t(3sg)\tv\r\n"
    "s\tv\ts\t_\t(3sg)\tv\r\n"
    "s\tn\ts\t_\t(pl)\tn\r\n"
    "s\tv\tpped\tp\t(past)\tv\r\n"
    "s\tv\tied\ty\t(past)\tv\r\n"
    "s\tv\ted\t_\t(past)\tv\r\n"
    "p\tv\tun\t_\t(undo)\tv\r\n"
    "p\tav\tdis\t_\t(not)\tav\r\n";

// The word's line after a run with the cursor on it.
std::string written(const std::string& settings, const std::string& word, const std::vector<std::string>& input = {}) {
  ScriptedSession s;
  s.work().write("MIRKA.CFG", "Dic_1=e\r\nSyn=r\r\nPart=1\r\n" + settings);
  s.work().write("r.syn", kRules);
  s.work().write("e.dic", sjis(kDictionary));
  s.set_text(word + "\r\n");
  s.set_cursor(1, 1);
  s.set_input(input);
  const SessionResult r = s.run();
  EXPECT_EQ(0, r.status) << r.err;
  return utf8(r.text.substr(0, r.text.find("\r\n")));
}

TEST(Senses, RulePartChoosesTheItemsAndItsNoteFollowsThem) {
  EXPECT_EQ("goes( 行く,去る (3sg) )", written("Senses=1\r\n", "goes"));
  EXPECT_EQ("walk( 散歩,歩道,歩く,散歩する )", written("Senses=1\r\n", "walk"));
  // An ending that is a plural and a third person keeps both, each group
  // of meanings with its note.
  EXPECT_EQ("walks( 散歩,歩道 (pl),歩く,散歩する (3sg) )", written("Senses=1\r\n", "walks"));
  // Both notes of a form made by a suffix and a prefix rule.
  EXPECT_EQ("ungoes( 行く,去る (undo) (3sg) )", written("Senses=1\r\n", "ungoes"));
  // Without the key every meaning comes, the notes glued as ever; the marks
  // are taken off all the same.
  EXPECT_EQ("walks( 散歩_(3sg),歩道_(3sg),歩く_(3sg),散歩する_(3sg) )", written("", "walks"));
}

TEST(Senses, BaseFormBesideTheWordAsWritten) {
  EXPECT_EQ("went( 行く,去る (past),いらした )", written("Base=1\r\nSenses=1\r\n", "went"));
  EXPECT_EQ("went( いらした,行く,去る (past) )", written("Base=2\r\nSenses=1\r\n", "went"));
  EXPECT_EQ("means( 意味する (3sg),手段 )", written("Base=1\r\nSenses=1\r\n", "means"));
  EXPECT_EQ("means( 手段 )", written("Senses=1\r\n", "means"));
  // A word with no base form beside it, and one found only through a rule.
  EXPECT_EQ("mean( 意味する )", written("Base=1\r\nSenses=1\r\n", "mean"));
  // An entry of 8 items or more is a word in its own right and comes first,
  // unless a rule names the whole word.
  EXPECT_EQ("following( 次,後続,追随 )", written("Base=1\r\nSenses=1\r\nItems=3\r\n", "following"));
  EXPECT_EQ("found( 見つける (past),設立,興す )", written("Base=1\r\nSenses=1\r\nItems=3\r\n", "found"));
  // A capital found as written has the word in lower case beside it.
  EXPECT_EQ("Mean( 意味する,平均 )", written("Base=1\r\nSenses=1\r\n", "Mean"));
  EXPECT_EQ("lines( 線,行 (pl),並べる,裏打ちする (3sg) )", written("Base=1\r\nSenses=1\r\n", "lines"));
}

// The word's own entry before a base that only looks like one: a prefix
// and a base (dis+able), or the word in lower case beside capitals.
TEST(Senses, AWordHeldAsWrittenBeforeItsLookalikes) {
  struct Case {
    std::string settings, word, want;
  };
  const Case cases[] = {
      {"", "disable", "disable( 無効にする,有能 (not) )"},
      {"", "display", "display( ディスプレイ,展示用の陳列棚,遊ぶ (not) )"},
      // Only into the room the word's own items leave: the width that cut
      // the entry leaves none for the prefix's base, though it would fit.
      {"Width=30\r\n", "display", "display( ディスプレイ )"},
      {"Width=30\r\n", "DISPLAY", "DISPLAY( ディスプレイ )"},
      // Capitals held as written are an acronym; a capital that starts a
      // sentence keeps the word first (Mean above).
      {"", "GNU", "GNU( ＧＮＵ,ヌー )"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.want, written("Base=1\r\nSenses=1\r\n" + c.settings, c.word)) << c.settings << c.word;
  // Without Base the first hit is all there is, and the base is what a
  // missing word gets.
  EXPECT_EQ("disable( 無効にする )", written("Senses=1\r\n", "disable"));
  EXPECT_EQ("display( ディスプレイ )", written("Senses=1\r\nWidth=30\r\n", "display"));
  EXPECT_EQ("disfind( 見つける (not) )", written("Base=1\r\nSenses=1\r\n", "disfind"));
}

TEST(Senses, ItemsCapsWhatTheTextGetsNotWhatIsOffered) {
  const std::string cap = "Senses=1\r\nItems=2\r\n";
  EXPECT_EQ("line( 線,行 )", written(cap, "line"));
  EXPECT_EQ("went( 行く,去る (past) )", written("Base=1\r\n" + cap, "went"));
  // The list in the text holds two: the third Space is back on the first.
  EXPECT_EQ("line( 線 )", written(cap + "Select=1\r\nTdel=1\r\n", "line", {"key 20", "key 20", "key 0d"}));
  // The menu and the message line offer all four.
  EXPECT_EQ("line( 並べる )", written(cap + "Select=2\r\n", "line", {"menu 3"}));
  EXPECT_EQ("line( 裏打ちする )", written(cap + "Select=3\r\n", "line", {"key 20", "key 20", "key 20", "key 0d"}));
}

// Width counts the columns of the whole insertion (a double-byte character
// two, the decoration and the rule's note included): items stop at the
// first that would pass it, one item always goes in, and a choice offers all.
TEST(Senses, WidthBoundsWhatTheTextGetsNotWhatIsOffered) {
  struct Case {
    std::string settings, word;
    std::vector<std::string> input;
    std::string want;
  };
  const Case cases[] = {
      {"Width=16\r\n", "line", {}, "line( 線,行,並べる )"},  // ( 線,行,並べる ): 16 columns
      {"Width=15\r\n", "line", {}, "line( 線,行 )"},
      {"Width=1\r\n", "line", {}, "line( 線 )"},
      {"Width=16\r\nMode=2\r\n", "line", {}, "line【 線,行 】"},
      {"Width=16\r\nItems=1\r\n", "line", {}, "line( 線 )"},
      {"Width=20\r\nBase=1\r\n", "went", {}, "went( 行く,去る (past) )"},
      {"Width=19\r\nBase=1\r\n", "went", {}, "went( 行く (past) )"},
      {"Width=1\r\nFallback=1\r\n", "lock-stop", {}, "lock-stop( 錠 || 止まる )"},  // one item a part
      {"Width=1\r\nSelect=1\r\nTdel=1\r\n", "line", {"key 20", "key 20", "key 20", "key 0d"}, "line( 裏打ちする )"},
      {"Width=1\r\nSelect=2\r\n", "line", {"menu 3"}, "line( 並べる )"},
      {"Width=1\r\nSelect=3\r\n", "line", {"key 20", "key 20", "key 20", "key 0d"}, "line( 裏打ちする )"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.want, written("Senses=1\r\n" + c.settings, c.word, c.input)) << c.settings << c.word;
}

// What a user would look up when the word as captured is in no dictionary.
TEST(Fallback, QuotesPossessivesAndHyphens) {
  struct Case {
    std::string word, want;
  };
  const Case cases[] = {
      {"`lock'", "`lock'( 錠 )"},
      {"'lock'", "'lock'( 錠 )"},
      {"\"lock\"", "\"lock( 錠 )\""},  // '"' ends a word already
      {"lock's", "lock's( 錠 )"},
      {"look-up", "look-up( 調べる )"},            // the phrase
      {"lock-stop", "lock-stop( 錠 || 止まる )"},  // its parts
      {"locks-stopped", "locks-stopped( 錠 (pl) || 止まる (past) )"},
      {"lock-xyz", "lock-xyz( 錠 )"},
      {"lock_stop", "lock_stop( 錠 || 止まる )"},
      {"--lock", "--lock( 錠 )"},
      // A verb made of a noun: the rule's part finds no line, its base's
      // meanings come all the same, after what a fitting part finds.
      {"locked", "locked( 錠 (past) )"},
      {"walked", "walked( 歩く,散歩する (past) )"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.want, written("Fallback=1\r\nSenses=1\r\n", c.word)) << c.word;
  // Last, a verb as its -ing or -ion noun, with the note of the rule that
  // made the verb; a final e drops. A noun's form does not count.
  const Case nouns[] = {
      {"specify", "specify( 特定 )"},
      {"Specify", "Specify( 特定 )"},
      {"specified", "specified( 特定 (past) )"},
      {"decompress", "decompress( 展開,解凍 )"},
      {"decompressing", "decompressing( 展開,解凍 (ing) )"},
      {"decompresses", "decompresses( 展開,解凍 (3sg) )"},
      {"create", "create( 創造 )"},
      {"created", "created( 創造 (past) )"},
      {"mice", "mice"},
  };
  for (const Case& c : nouns) {
    EXPECT_EQ(c.want, written("Fallback=1\r\nSenses=1\r\n", c.word)) << c.word;
    EXPECT_EQ(c.want, written("Fallback=1\r\nSenses=1\r\nBase=1\r\n", c.word)) << c.word;
  }
  EXPECT_EQ("specified", written("Senses=1\r\n", "specified"));
  // Without the key, and for a word that no form finds, " Register ? ".
  EXPECT_EQ("lock's", written("", "lock's"));
  EXPECT_EQ("locked", written("Senses=1\r\n", "locked"));
  EXPECT_EQ("`xyz'", written("Fallback=1\r\n", "`xyz'"));
}

}  // namespace
