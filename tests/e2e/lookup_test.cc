// mirka lookup, as scripts and editor packages run it: the hits of each
// word as text and as JSON, the exit status, and the same search as a run
// in the editor (chain, letter cases, rules, Multi, Longest, --dict).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/scratch.h"
#include "tests/support/session_run.h"

namespace {

using testing_support::bin_path;
using testing_support::read_file;
using testing_support::ScratchDir;
using testing_support::sjis;

struct Outcome {
  int status = -1;
  std::string out, err;
};

// Two English dictionaries (a second one for Multi) with part codes, a
// Japanese one, and a suffix rule; all Shift-JIS with CR LF.
struct Lookup {
  ScratchDir dir;
  explicit Lookup(const std::string& extra_settings = "") {
    dir.write("MIRKA.CFG", "Dic_1=en\r\nDic_2=en2\r\nDic_5=ja\r\nSyn=r\r\nPart=11\r\n" + extra_settings);
    dir.write("en.dic", sjis("run v 走る,運営する ;comment\r\napple n 林檎\r\nlook+up 調べる\r\nlook v 見る\r\n"));
    dir.write("en2.dic", sjis("run v 走る,駆ける\r\n"));
    dir.write("ja.dic", sjis("走る run,dash\r\n"));
    dir.write("r.syn", "s\tv\ts\t_\t(3sg)\tv\r\n");
  }
  // input: what standard input holds.
  Outcome run(const std::string& args, const std::string& input = "") const {
    dir.write("in", input);
    const std::string cmd = "cd '" + dir.path() + "' && LC_ALL=C.UTF-8 '" + bin_path("mirka") + "' lookup " + args +
                            " <in >'" + dir.file("out") + "' 2>'" + dir.file("err") + "'";
    const int st = std::system(cmd.c_str());
    Outcome o;
    o.status = st != -1 && WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    o.out = read_file(dir.file("out"));
    o.err = read_file(dir.file("err"));
    return o;
  }
};

TEST(Lookup, TextFormOneLinePerHit) {
  const Lookup l;
  struct Case {
    std::string args;
    int status;
    std::string out, err;
  } cases[] = {
      {"apple", 0, "apple\tapple\t\ten\tn\t林檎\n", ""},
      {"runs", 0, "runs\trun\t(3sg)\ten\tv\t走る\t運営する\n", ""},  // a rule's form
      {"Apple", 0, "Apple\tapple\t\ten\tn\t林檎\n", ""},             // letter case
      {"走る", 0, "走る\t走る\t\tja\t\trun\tdash\n", ""},            // Japanese
      {"xyzzy", 1, "", "mirka: xyzzy: not found\n"},                 // a miss
      {"apple xyzzy", 1, "apple\tapple\t\ten\tn\t林檎\n", "mirka: xyzzy: not found\n"},
      {"--dict en2 run", 0, "run\trun\t\ten2\tv\t走る\t駆ける\n", ""},  // one dictionary
      // A word that the chosen chain cannot hold.
      {"--dict 5 apple", 2, "",
       "mirka: apple: an English word, and --dict chose only Japanese dictionaries (Dic_5 to Dic_7)\n"},
      {"--dict en 走る", 2, "",
       "mirka: 走る: a Japanese word, and --dict chose only English dictionaries (Dic_1 to Dic_4)\n"},
      {"--dict 5 --dict 1 apple", 0, "apple\tapple\t\ten\tn\t林檎\n", ""},
  };
  for (const Case& c : cases) {
    const Outcome o = l.run(c.args);
    EXPECT_EQ(c.status, o.status) << c.args;
    EXPECT_EQ(c.out, o.out) << c.args;
    EXPECT_EQ(c.err, o.err) << c.args;
  }
  EXPECT_TRUE(l.dir.exists("en.idx"));  // built on the way, no key waited for
}

TEST(Lookup, JsonObjectPerWordWithHitsAndTheMenuChoices) {
  const Lookup l("Multi=1\r\n");
  const Outcome o = l.run("--json runs xyzzy 走る");
  EXPECT_EQ(1, o.status) << o.err;
  EXPECT_EQ(
      "{\"word\": \"runs\", \"found\": true, \"hits\": ["
      "{\"form\": \"run\", \"note\": \"(3sg)\", \"dict\": \"en\", \"key\": \"Dic_1\", \"part\": \"v\", "
      "\"words\": [\"走る\", \"運営する\"], \"meaning\": \"走る,運営する ;comment\"}, "
      "{\"form\": \"run\", \"note\": \"(3sg)\", \"dict\": \"en2\", \"key\": \"Dic_2\", \"part\": \"v\", "
      "\"words\": [\"走る\", \"駆ける\"], \"meaning\": \"走る,駆ける\"}], "
      "\"choices\": [\"走る_(3sg)\", \"運営する_(3sg)\", \"駆ける_(3sg)\"]}\n"
      "{\"word\": \"xyzzy\", \"found\": false, \"hits\": [], \"choices\": []}\n"
      "{\"word\": \"走る\", \"found\": true, \"hits\": [{\"form\": \"走る\", \"note\": \"\", \"dict\": \"ja\", "
      "\"key\": \"Dic_5\", \"part\": \"\", \"words\": [\"run\", \"dash\"], \"meaning\": \"run,dash\"}], "
      "\"choices\": [\"run\", \"dash\"]}\n",
      o.out);
  EXPECT_EQ("", o.err);  // a miss is in the object, not on standard error
  // DEL, the plugins' stand-in, stays escaped.
  const Outcome odd = l.run("--json \"$(printf 'odd\\177')\"");
  EXPECT_EQ("{\"word\": \"odd\\u007f\", \"found\": false, \"hits\": [], \"choices\": []}\n", odd.out);
  const Outcome outside = l.run("--json --dict 5 apple");
  EXPECT_EQ(2, outside.status);
  EXPECT_NE(std::string::npos, outside.out.find("\"error\": \"an English word, and --dict chose only Japanese"))
      << outside.out;
}

// "-" reads a word a line, CR LF or LF, blank lines passed over, in its
// place among the words given; after "--" it is a word.
TEST(Lookup, WordsFromStandardInput) {
  const Lookup l;
  Outcome o = l.run("apple - run", "走る\r\n\nxyzzy\nApple");
  EXPECT_EQ(1, o.status);
  EXPECT_EQ(
      "apple\tapple\t\ten\tn\t林檎\n走る\t走る\t\tja\t\trun\tdash\nApple\tapple\t\ten\tn\t林檎\n"
      "run\trun\t\ten\tv\t走る\t運営する\n",
      o.out);
  EXPECT_EQ("mirka: xyzzy: not found\n", o.err);
  o = l.run("--json -", "");
  EXPECT_EQ(0, o.status);
  EXPECT_EQ("", o.out);
  l.dir.write("en.dic", "- n dash\r\n");
  o = l.run("-- -", "apple\n");
  EXPECT_EQ(0, o.status) << o.err;
  EXPECT_EQ("-\t-\t\ten\tn\tdash\n", o.out);
}

TEST(Lookup, LongestTakesThePhraseAsARunWouldAndDictKeepsTheSettingName) {
  const Lookup l("Longest=1\r\n");
  Outcome o = l.run("--json 'look up'");
  EXPECT_EQ(0, o.status);
  EXPECT_NE(std::string::npos, o.out.find("\"form\": \"look+up\"")) << o.out;
  // --dict in another order: the hit still names the setting it came from.
  o = l.run("--json --dict 2 --dict 1 run");
  EXPECT_NE(std::string::npos, o.out.find("\"dict\": \"en2\", \"key\": \"Dic_2\"")) << o.out;
}

TEST(Lookup, ErrorsExitTwoWithTheMessage) {
  const Lookup l;
  struct Case {
    std::string args, err;
  } cases[] = {
      {"", "mirka: no WORD to look up (- reads them from standard input, one a line)\n"},
      {"--bogus run", "mirka: unknown option '--bogus'"},
      {"--dict", "mirka: --dict needs a dictionary"},
      {"--dict 3 run", "mirka: --dict 3: no such dictionary in MIRKA.CFG\n"},
      {"'a$b'", "mirka: a$b: Containing Wrong Character ( 0x24 ) !\n"},
  };
  for (const Case& c : cases) {
    const Outcome o = l.run(c.args);
    EXPECT_EQ(2, o.status) << c.args;
    EXPECT_EQ(0u, o.err.find(c.err)) << c.args << ": " << o.err;
  }
  // A dictionary that cannot be opened: the word's error, in both forms.
  l.dir.write("MIRKA.CFG", "Dic_1=none\r\nSyn=r\r\n");
  Outcome o = l.run("run");
  EXPECT_EQ(2, o.status);
  EXPECT_EQ(0u, o.err.find("mirka: run: Dic_1 file can't open !")) << o.err;
  o = l.run("--json run");
  EXPECT_EQ(2, o.status);
  EXPECT_NE(std::string::npos,
            o.out.find("\"found\": false, \"hits\": [], \"choices\": [], \"error\": \"Dic_1 file can't open !"))
      << o.out;
  // No settings anywhere.
  std::remove(l.dir.file("MIRKA.CFG").c_str());
  const std::string cmd = "cd '" + l.dir.path() + "' && env -u MIRKA_CFG XDG_CONFIG_HOME=/nonexistent '" +
                          bin_path("mirka") + "' lookup run 2>&1 >/dev/null | grep -q 'MIRKA.CFG can.t open'";
  EXPECT_EQ(0, std::system(cmd.c_str()));
}

// On a terminal the index build shows its progress on standard error and
// takes it away again before the hit is printed; nothing waits for a key.
TEST(Lookup, ProgressOnATerminalOnly) {
  const Lookup l;
  if (std::system("command -v script >/dev/null") != 0) GTEST_SKIP() << "no script(1) for a terminal";
  const std::string cmd = "cd '" + l.dir.path() + "' && LC_ALL=C.UTF-8 script -qec \"'" + bin_path("mirka") +
                          "' lookup apple\" /dev/null </dev/null >'" + l.dir.file("tty") + "'";
  ASSERT_EQ(0, std::system(cmd.c_str()));
  const std::string tty = read_file(l.dir.file("tty"));
  EXPECT_EQ(0u, tty.find("\rNow Counting Word.")) << tty;
  EXPECT_NE(std::string::npos, tty.find("\r\x1b[Kapple\tapple\t\ten\tn\t" + std::string("林檎") + "\r\n")) << tty;
}

TEST(Lookup, HelpGivesTheUsage) {
  const Lookup l;
  const Outcome o = l.run("--help");
  EXPECT_EQ(0, o.status);
  EXPECT_EQ(0u, o.out.find("Usage: mirka lookup [--json] [--dict N]... [--] WORD...\n")) << o.out;
}

TEST(Lookup, WordsBeginningWithADashComeAfterTheSeparator) {
  const Lookup l;
  l.dir.write("en.dic", "-x n dash\r\n");
  const Outcome o = l.run("-- -x");
  EXPECT_EQ(0, o.status) << o.err;
  EXPECT_EQ("-x\t-x\t\ten\tn\tdash\n", o.out);
}

}  // namespace
