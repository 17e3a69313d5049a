// Scripted sessions give the same text, cursor, log and files whether the
// index's companion is there or can never be written: lookups of words
// found, missing and inflected, and registrations between them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/support/scratch.h"
#include "tests/support/session_run.h"

namespace {

using testing_support::ScriptedSession;
using testing_support::SessionResult;

struct Work {
  ScriptedSession s;
  Work(const std::string& dic, bool companion) {
    s.work().write("MIRKA.CFG", "Dic_1=d1\r\nSyn=r\r\nPart=1\r\n");
    s.work().write("r.syn", "s\tv\ties\ty\t(3sg)\tv\r\ns\tv\ts\t_\t(3sg)\tv\r\ns\tv\ting\t_\t(ing)\tv\r\n");
    s.work().write("d1.dic", dic);
    // A directory in its place: no companion can be put there.
    if (!companion) mkdir(s.work().file("d1.ixc").c_str(), 0755);
    s.set_cursor(1, 3);
  }
  SessionResult run(const std::string& word, const std::vector<std::string>& input) {
    s.set_text("I " + word + " here\r\n");
    s.set_cursor(1, 3);
    s.set_input(input);
    return s.run();
  }
};

TEST(CompanionSessions, SameFilesWithAndWithoutTheCompanion) {
  // 2,500 three-letter words in a table of 9,973 slots: long clusters.
  std::string dic;
  std::vector<std::string> found, missing;
  int k = 0;
  for (char a = 'b'; a <= 'y'; ++a)
    for (char b = 'a'; b <= 'z'; ++b)
      for (char c = 'a'; c <= 'z'; c += 2) {
        const std::string w{a, b, c};
        if (k++ % 3 == 0 && found.size() < 2500) {
          found.push_back(w);
          dic += w + " v m" + w + "\r\n";
        } else if (missing.size() < 300) {
          missing.push_back(w);
        }
      }
  Work with(dic, true), without(dic, false);

  struct Step {
    std::string word;
    std::vector<std::string> input;
  };
  std::vector<Step> steps;
  for (size_t i = 0; i < 30; ++i) {
    steps.push_back({found[i * 97 % found.size()], {}});
    steps.push_back({found[i * 31 % found.size()] + "s", {}});
    steps.push_back({found[i * 13 % found.size()] + "ing", {}});
    steps.push_back({missing[i * 7 % missing.size()], {"no"}});
    if (i % 3 == 0) {
      const std::string w = missing[i * 11 % missing.size()];
      steps.push_back({w, {"yes", "line " + w + " v r" + w}});
      steps.push_back({w, {}});
      steps.push_back({w + "s", {}});
    }
  }
  auto inode = [&](const std::string& f) {
    struct stat st;
    return stat(with.s.work().file(f).c_str(), &st) == 0 ? st.st_ino : 0;
  };
  for (const Step& st : steps) {
    SCOPED_TRACE(st.word);
    const ino_t before = inode("d1.ixc");
    const SessionResult a = with.run(st.word, st.input), b = without.run(st.word, st.input);
    // Built once, then kept up to date in place by every registration.
    if (before != 0) {
      EXPECT_EQ(before, inode("d1.ixc"));
    }
    EXPECT_EQ(b.status, a.status);
    EXPECT_EQ(b.text, a.text);
    EXPECT_EQ(b.cursor, a.cursor);
    EXPECT_EQ(b.log, a.log);
    EXPECT_TRUE(without.s.work().read("d1.dic") == with.s.work().read("d1.dic"));
    EXPECT_TRUE(without.s.work().read("d1.idx") == with.s.work().read("d1.idx"));
  }
  struct stat st;
  ASSERT_EQ(0, stat(with.s.work().file("d1.ixc").c_str(), &st));
  EXPECT_TRUE(S_ISREG(st.st_mode));
  ASSERT_EQ(0, stat(without.s.work().file("d1.ixc").c_str(), &st));
  EXPECT_TRUE(S_ISDIR(st.st_mode));
}

}  // namespace
