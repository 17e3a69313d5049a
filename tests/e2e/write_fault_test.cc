// Writes that fail part way (a file-size limit in the child): an index
// build, a registration and a lexmap conversion. Nothing that was in a
// dictionary is lost, the user is told, and the next run recovers.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/e2e/limited_run.h"
#include "tests/support/scratch.h"
#include "tests/support/session_run.h"

namespace {

using e2e_support::names_in;
using e2e_support::run_limited;
using testing_support::ScriptedSession;
using testing_support::SessionResult;
using testing_support::set_mtime;

const char kBuilt[] = "msg0 Now formatting indexfile. Hit any key and just a moment !";

// Some records, a few kilobytes: larger than any log of a run.
std::string records() {
  std::string d;
  for (int k = 0; k < 200; ++k) d += "word" + std::to_string(k) + " n meaning" + std::to_string(k) + "\r\n";
  return d + "zebra n Z1\r\n";
}

struct Work {
  ScriptedSession s;
  Work(const std::string& dic, const std::string& word) {
    s.work().write("MIRKA.CFG", "Dic_1=d1\r\nSyn=r\r\nPart=1\r\n");
    s.work().write("r.syn", "");
    s.work().write("d1.dic", dic);
    s.set_text(word + "\r\n");
    s.set_cursor(1, 1);
  }
  SessionResult run(const std::vector<std::string>& input, long limit = 0) {
    s.set_input(input);
    return limit ? run_limited(s, limit) : s.run();
  }
  std::string dic() const { return s.work().read("d1.dic"); }
  std::string idx() const { return s.work().read("d1.idx"); }
  std::vector<std::string> files() const { return names_in(s.work().path()); }
};

const std::vector<std::string> kOwnFiles = {"MIRKA.CFG", "d1.dic", "d1.lck", "r.syn", "session"};

// The index (31,929 bytes) cannot be written below 16 KiB: first build and
// rebuild of an outdated index alike.
TEST(WriteFault, IndexBuildThatFailsLeavesNoIndexAndTheNextRunRebuilds) {
  for (const bool outdated : {false, true}) {
    SCOPED_TRACE(outdated ? "rebuild" : "first build");
    const std::string dic = records();
    Work w(dic, "zebra");
    if (outdated) {
      ASSERT_EQ(0, w.run({}).status);
      ASSERT_EQ(31929u, w.idx().size());
      set_mtime(w.s.work().file("d1.idx"), -3600);
      w.s.set_text("zebra\r\n");
    }
    SessionResult r = w.run({}, 16 * 1024);
    EXPECT_EQ(0, r.status) << r.err;
    EXPECT_TRUE(r.logged("msg0 Index file can't write !")) << r.log;
    EXPECT_EQ("zebra\r\n", r.text);
    EXPECT_TRUE(dic == w.dic());
    // No half-built index, under the final name or beside it.
    EXPECT_EQ(kOwnFiles, w.files());

    r = w.run({});
    EXPECT_TRUE(r.logged(kBuilt)) << r.log;
    EXPECT_EQ("zebra( Z1 )\r\n", r.text);
    EXPECT_EQ(31929u, w.idx().size());
    EXPECT_TRUE(dic == w.dic());
  }
}

// The record crosses the limit: none of it may stay, not even the CR LF
// put before it, nor the slot.
TEST(WriteFault, RegistrationThatCannotAppendKeepsEveryByte) {
  struct Case {
    const char* name;
    std::string dic;
    long extra;  // bytes the limit allows past the dictionary's end
  };
  const std::string base = records();
  const Case cases[] = {
      {"ended", base, 4},
      {"unended last line", base + "yak n Y1", 2},
      {"end-of-file mark", base + "\x1a", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Work w(c.dic, "gnu");
    ASSERT_EQ(0, w.run({"no"}).status);  // builds the index
    const std::string index = w.idx();
    ASSERT_EQ(31929u, index.size());
    const long limit = static_cast<long>(c.dic.size()) + c.extra;

    SessionResult r = w.run({"yes", "line gnu n G1"}, limit);
    EXPECT_EQ(0, r.status) << r.err;
    EXPECT_TRUE(r.logged("msg0 Dictionary can't write ! Nothing registered.")) << r.log;
    EXPECT_TRUE(c.dic == w.dic()) << w.dic().substr(c.dic.size() > 20 ? c.dic.size() - 20 : 0);
    EXPECT_TRUE(index == w.idx());
    EXPECT_EQ(kOwnFiles.size() + 2, w.files().size());  // the index and its stamp

    r = w.run({"yes", "line gnu n G1"});
    EXPECT_FALSE(r.logged(kBuilt)) << r.log;
    r = w.run({});
    EXPECT_EQ("gnu( G1 )\r\n", r.text) << r.log;
  }
}

// A conversion whose destination fills up says so and fails; its source is
// untouched, and a dictionary converted again is indexed and read by mirka.
TEST(WriteFault, ConversionThatCannotWriteFailsWithAMessage) {
  struct Case {
    const char* mode;
    std::string source;
  };
  std::string standard, oneline, vazora;
  for (int k = 0; k < 400; ++k) {
    const std::string n = std::to_string(k);
    standard += "word" + n + "\r\nmeaning" + n + " / more\r\n";
    oneline += "word" + n + " /// meaning" + n + "\r\n";
    vazora += "word" + n + "  meaning" + n + "\r\n";
  }
  const Case cases[] = {{"1", standard}, {"2", oneline}, {"3", vazora}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("mode ") + c.mode);
    ScriptedSession s;
    s.work().write("src.txt", c.source);
    s.work().write("d1.dic", "an older dictionary\r\n");
    const std::vector<std::string> before = names_in(s.work().path());
    const long limit = static_cast<long>(c.source.size()) / 3;
    e2e_support::Child ch = e2e_support::start(s.work().path(), {"lexmap", c.mode, "src.txt", "d1.dic"}, "", limit);
    e2e_support::Finished f = e2e_support::wait_for(ch);
    EXPECT_EQ(1, f.status);
    EXPECT_EQ(0, f.signal);
    EXPECT_NE(std::string::npos, f.err.find("lexmap: cannot write d1.dic: File too large")) << f.err;
    EXPECT_TRUE(c.source == s.work().read("src.txt"));
    // The old destination stays whole, and no part of the new one is left.
    EXPECT_EQ("an older dictionary\r\n", s.work().read("d1.dic"));
    EXPECT_EQ(before, names_in(s.work().path()));

    ch = e2e_support::start(s.work().path(), {"lexmap", c.mode, "src.txt", "d1.dic"}, "", 0);
    f = e2e_support::wait_for(ch);
    ASSERT_EQ(0, f.status) << f.err;
    if (std::string(c.mode) == "3") continue;  // a Pdic text, not a dictionary of mirka
    s.work().write("MIRKA.CFG", "Dic_1=d1\r\nSyn=r\r\n");
    s.work().write("r.syn", "");
    s.set_text("word399\r\n");
    s.set_cursor(1, 1);
    s.set_input({});
    const SessionResult r = s.run();
    EXPECT_TRUE(r.logged(kBuilt)) << r.log;
    EXPECT_EQ(0u, r.text.rfind("word399( meaning399", 0)) << r.text;
  }
}

}  // namespace
