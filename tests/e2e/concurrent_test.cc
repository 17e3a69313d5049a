// Two runs of mirka at once on one dictionary whose index is outdated: one
// registers a word, the other looks a word up and so rebuilds the index.
// Whatever the order, the registered record and every old one stay in the
// dictionary and are found by the next run, and neither run fails.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/limited_run.h"
#include "tests/support/scratch.h"
#include "tests/support/session_run.h"
#include "tests/support/wait.h"

namespace {

using e2e_support::Child;
using e2e_support::Finished;
using testing_support::ScriptedSession;
using testing_support::SessionResult;
using testing_support::set_mtime;
using testing_support::write_file;

// Large enough that a build takes a while.
std::string records() {
  std::string d;
  for (int k = 0; k < 100000; ++k) d += "word" + std::to_string(k) + " n m" + std::to_string(k) + "\r\n";
  return d;
}

// A session of its own for each run, all in one work directory.
std::string session(const ScriptedSession& s, const std::string& name, const std::string& word,
                    const std::string& input) {
  const std::string dir = s.work().file(name);
  mkdir(dir.c_str(), 0755);
  write_file(dir + "/text", word + "\r\n");
  write_file(dir + "/cursor", "1 1\n");
  write_file(dir + "/input", input);
  return dir;
}

bool building(const ScriptedSession& s) {
  for (const std::string& f : e2e_support::names_in(s.work().path()))
    if (f.rfind("d1.idx.tmp-", 0) == 0) return true;
  return false;
}

void wait_until_building(const ScriptedSession& s, Child& first) {
  // The first run ending first never happens: it has a build to do.
  testing_support::wait_until([&] { return building(s) || waitpid(first.pid, nullptr, WNOHANG) != 0; },
                              testing_support::kDeadline, std::chrono::milliseconds{1});
}

enum class Order { kRegistrarFirst, kRebuilderFirst };

TEST(Concurrent, RegistrationDuringARebuildIsNeitherLostNorLeftUnindexed) {
  const std::string dic = records();
  // The overlap is a race; a few rounds make a loss show nearly every time.
  for (int round = 0; round < 3; ++round)
    for (const Order order : {Order::kRegistrarFirst, Order::kRebuilderFirst}) {
      for (int delay_ms : {-1, 0, 10, 40}) {  // -1: the second starts once the first is building
        SCOPED_TRACE((order == Order::kRegistrarFirst ? "registrar first, " : "rebuilder first, ") +
                     std::to_string(delay_ms) + " ms");
        ScriptedSession s;
        s.work().write("MIRKA.CFG", "Dic_1=d1\r\nSyn=r\r\n");
        s.work().write("r.syn", "");
        s.work().write("d1.dic", dic);
        s.work().write("d1.idx", "MIRKA \x00\x00\x00\x01");  // outdated: wrong length
        set_mtime(s.work().file("d1.idx"), -3600);
        const std::string reg = session(s, "reg", "zebra", "yes\nline zebra n Z1\n");
        const std::string look = session(s, "look", "word99999", "");

        const std::string first_session = order == Order::kRegistrarFirst ? reg : look;
        const std::string second_session = order == Order::kRegistrarFirst ? look : reg;
        Child first = e2e_support::start(s.work().path(), {"mirka"}, first_session, 0);
        if (delay_ms < 0) {
          wait_until_building(s, first);
        } else {
          std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
        }
        Child second = e2e_support::start(s.work().path(), {"mirka"}, second_session, 0);
        const Finished a = e2e_support::wait_for(first), b = e2e_support::wait_for(second);
        EXPECT_EQ(0, a.status) << a.err;
        EXPECT_EQ(0, b.status) << b.err;
        EXPECT_EQ(0, a.signal);
        EXPECT_EQ(0, b.signal);

        const std::string after = s.work().read("d1.dic");
        EXPECT_TRUE(after == dic + "zebra n Z1\r\n") << after.size() << " bytes";
        EXPECT_EQ("word99999( n m99999 )\r\n", testing_support::read_file(look + "/text"));

        // The next run finds the registered word and an old one.
        for (const char* word : {"zebra", "word0"}) {
          s.set_text(std::string(word) + "\r\n");
          s.set_cursor(1, 1);
          s.set_input({});
          const SessionResult r = s.run();
          EXPECT_FALSE(r.logged("yesno  Register ? ")) << word;
          EXPECT_NE(std::string::npos, r.text.find("( ")) << word << ": " << r.text;
        }
      }
    }
}

}  // namespace

namespace {

// Ten runs registering one word at once: one record, found by the next
// run; the others say it came in meanwhile.
TEST(Concurrent, OneWordRegisteredByTenRunsAtOnceLandsOnce) {
  ScriptedSession s;
  s.work().write("MIRKA.CFG", "Dic_1=d1\r\nSyn=r\r\nPart=1\r\n");
  s.work().write("r.syn", "");
  s.work().write("d1.dic", "apple n A1\r\n");
  // The index is built first, so the runs meet only at the registration.
  s.set_text("apple\r\n");
  s.set_cursor(1, 1);
  s.set_input({});
  ASSERT_EQ("apple( A1 )\r\n", s.run().text);
  std::vector<Child> runs;
  std::vector<std::string> dirs;
  for (char k = '0'; k <= '9'; ++k) dirs.push_back(session(s, std::string(1, k), "samew", "yes\nline samew n S\n"));
  for (const std::string& d : dirs) runs.push_back(e2e_support::start(s.work().path(), {"mirka"}, d, 0));
  // A run that started late finds the word; one that asked at the same
  // time is told it came in meanwhile.
  int told = 0, found = 0;
  for (size_t k = 0; k < runs.size(); ++k) {
    const Finished f = e2e_support::wait_for(runs[k]);
    EXPECT_EQ(0, f.status) << f.err;
    told += testing_support::read_file(dirs[k] + "/log").find("Registered by another run ! Nothing registered.") !=
            std::string::npos;
    found += testing_support::read_file(dirs[k] + "/text") == "samew( S )\r\n";
  }
  EXPECT_EQ("apple n A1\r\nsamew n S\r\n", s.work().read("d1.dic"));
  EXPECT_EQ(9, told + found);
  s.set_text("samew\r\n");
  EXPECT_EQ("samew( S )\r\n", s.run().text);
}

}  // namespace
