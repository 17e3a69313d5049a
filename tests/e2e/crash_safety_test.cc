// Runs stopped between two writes, signals during a build, a full
// dictionary and a build short of memory: whatever happens, the next run
// gives the right answer and no temporary file is left.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/files/beside.h"
#include "tests/e2e/limited_run.h"
#include "tests/support/scratch.h"
#include "tests/support/session_run.h"

namespace {

using e2e_support::Child;
using e2e_support::Finished;
using testing_support::ScriptedSession;
using testing_support::SessionResult;

size_t count_of(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Temporary files of an index or a companion left in the directory.
std::vector<std::string> temps_in(const std::string& dir) {
  std::vector<std::string> t;
  for (const std::string& f : e2e_support::names_in(dir))
    if (f.find(".idx.") != std::string::npos || f.find(".ixc.") != std::string::npos) t.push_back(f);
  return t;
}

// Runs args in dir (with session as ADI_SESSION unless empty) with the
// stopping library: signal sig just before the counted write number
// stop_at (0: never), the writes listed in log.
Finished run_stopped(const std::string& dir, const std::vector<std::string>& args, const std::string& session,
                     long stop_at, int sig, const std::string& log) {
  const char* asan = std::getenv("ASAN_OPTIONS");
  const std::string saved_asan = asan ? asan : "";
  setenv("ASAN_OPTIONS", (saved_asan + ":verify_asan_link_order=0").c_str(), 1);
  setenv("LD_PRELOAD", MIRKA_STOP_AT_WRITE, 1);
  setenv("STOP_AT_WRITE", std::to_string(stop_at).c_str(), 1);
  setenv("STOP_SIGNAL", std::to_string(sig).c_str(), 1);
  if (!log.empty()) setenv("STOP_LOG", log.c_str(), 1);
  Child c = e2e_support::start(dir, args, session, 0);
  unsetenv("LD_PRELOAD");
  unsetenv("STOP_AT_WRITE");
  unsetenv("STOP_SIGNAL");
  unsetenv("STOP_LOG");
  if (asan)
    setenv("ASAN_OPTIONS", saved_asan.c_str(), 1);
  else
    unsetenv("ASAN_OPTIONS");
  return e2e_support::wait_for(c);
}

// mirka in s.
Finished run_stopped(const ScriptedSession& s, long stop_at, int sig, const std::string& log) {
  return run_stopped(s.work().path(), {"mirka"}, s.session_dir(), stop_at, sig, log);
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  size_t from = 0;
  for (size_t at; (at = text.find('\n', from)) != std::string::npos; from = at + 1)
    out.push_back(text.substr(from, at - from));
  return out;
}

struct Dictionary1 {
  ScriptedSession s;
  explicit Dictionary1(const std::string& d1) {
    s.work().write("MIRKA.CFG", "Dic_1=d1\r\nSyn=r\r\n");
    s.work().write("r.syn", "");
    s.work().write("d1.dic", d1);
    s.set_cursor(1, 1);
  }
  SessionResult look(const std::string& word, const std::vector<std::string>& input = {}) {
    s.set_text(word + "\r\n");
    s.set_input(input);
    return s.run();
  }
};

// A registration stopped before each of its writes in turn: the next run
// finds the word exactly when the dictionary holds it. The index carries
// a time in the future, so only the order of the writes can make the next
// run rebuild it: the file times alone say "current".
TEST(CrashSafety, RegistrationStoppedBeforeEachWriteLeavesFilesTheNextRunAnswersRight) {
  // A small dictionary, and one large enough for the index's companion,
  // whose writes come between the index's.
  std::string large = "apple M1\r\nzebra Z1\r\n";
  for (int i = 0; i < 2100; ++i) large += "zz" + std::to_string(10000 + i) + " x\r\n";
  for (const std::string& d1 : {std::string("apple M1\r\nzebra Z1\r\n"), large}) {
    SCOPED_TRACE(d1.size());
    const std::string record = "mango M2\r\n";
    std::vector<std::string> writes;
    {
      Dictionary1 t(d1);
      t.look("apple");
      testing_support::set_mtime(t.s.work().file("d1.idx"), 3600);
      t.s.set_text("mango\r\n");
      t.s.set_input({"yes", "line mango M2"});
      const Finished f = run_stopped(t.s, 0, SIGKILL, t.s.work().file("writes"));
      ASSERT_EQ(0, f.status) << f.err;
      writes = lines_of(t.s.work().read("writes"));
      ASSERT_EQ(1u, count_of(t.s.work().read("d1.dic"), record));
    }
    ASSERT_GE(writes.size(), 3u);
    for (size_t k = 1; k <= writes.size(); ++k) {
      SCOPED_TRACE("stopped before write " + std::to_string(k) + ": " + writes[k - 1]);
      Dictionary1 t(d1);
      t.look("apple");
      testing_support::set_mtime(t.s.work().file("d1.idx"), 3600);
      t.s.set_text("mango\r\n");
      t.s.set_input({"yes", "line mango M2"});
      const Finished f = run_stopped(t.s, static_cast<long>(k), SIGKILL, "");
      ASSERT_EQ(SIGKILL, f.signal);

      const size_t held = count_of(t.s.work().read("d1.dic"), record);
      ASSERT_LE(held, 1u);
      const SessionResult next = t.look("mango");
      if (held == 1) {
        EXPECT_EQ("mango( M2 )\r\n", next.text) << next.log;
      } else {
        EXPECT_TRUE(next.logged("yesno  Register ? ")) << next.log;
      }
      EXPECT_TRUE(temps_in(t.s.work().path()).empty());
    }
  }
}

// A dictionary whose next record would pass the largest table: refused
// before anything is written; one record fewer still goes in.
TEST(CrashSafety, RegistrationThatWouldPassTheLargestTableIsRefusedBeforeAnyWrite) {
  struct Case {
    uint32_t lines;
    bool refused;
  };
  for (const Case c : {Case{499998, true}, Case{499997, false}}) {
    SCOPED_TRACE(c.lines);
    std::string dic;
    dic.reserve(c.lines * 3);
    for (uint32_t i = 0; i < c.lines; ++i) dic += "x\r\n";
    Dictionary1 t(dic);
    // The index a build would have made: every line without a blank, so
    // no slot is taken; count = lines + 1 (the last read meets the end).
    const uint32_t m = 999983, count = c.lines + 1;
    std::string idx(16 + 8 * size_t{m} + 1, '\0');
    idx.replace(0, 6, "MIRKA ");
    idx[6] = static_cast<char>(count >> 24);
    idx[7] = static_cast<char>(count >> 16);
    idx[8] = static_cast<char>(count >> 8);
    idx[9] = static_cast<char>(count);
    idx.back() = ' ';
    t.s.work().write("d1.idx", idx);
    testing_support::set_mtime(t.s.work().file("d1.idx"), 3600);

    const SessionResult r = t.look("mango", {"yes", "line mango M2"});
    EXPECT_EQ(0, r.status) << r.err;
    if (c.refused) {
      // Compared whole, not diffed: the files are megabytes.
      EXPECT_TRUE(dic == t.s.work().read("d1.dic")) << "the dictionary changed";
      EXPECT_EQ("msg0 Dictionary is full ! Nothing registered.", r.log_lines().back()) << r.log;
      EXPECT_TRUE(idx == t.s.work().read("d1.idx")) << "the index changed";
    } else {
      EXPECT_TRUE(dic + "mango M2\r\n" == t.s.work().read("d1.dic"));
      EXPECT_EQ("mango( M2 )\r\n", t.look("mango").text);
    }
  }
}

// SIGINT, SIGTERM and SIGHUP at the first and at the last write of a
// build: the process ends by the signal and leaves no temporary file.
TEST(CrashSafety, SignalDuringABuildLeavesNoTemporaryFile) {
  std::vector<std::string> writes;
  {
    Dictionary1 t("apple M1\r\nzebra Z1\r\n");
    t.s.set_text("apple\r\n");
    t.s.set_input({});
    ASSERT_EQ(0, run_stopped(t.s, 0, SIGKILL, t.s.work().file("writes")).status);
    writes = lines_of(t.s.work().read("writes"));
  }
  ASSERT_GE(writes.size(), 2u);
  for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
    for (const size_t k : {size_t{1}, writes.size()}) {
      SCOPED_TRACE("signal " + std::to_string(sig) + " before " + writes[k - 1]);
      Dictionary1 t("apple M1\r\nzebra Z1\r\n");
      t.s.set_text("apple\r\n");
      t.s.set_input({});
      const Finished f = run_stopped(t.s, static_cast<long>(k), sig, "");
      EXPECT_EQ(sig, f.signal);
      EXPECT_EQ(std::vector<std::string>{}, temps_in(t.s.work().path()));
      EXPECT_EQ("apple( M1 )\r\n", t.look("apple").text);
    }
  }
}

// Left by a killed build: the next build, which holds the dictionary's
// lock, removes them, and nothing else. (A killed build leaves its reason
// to build behind, so the next run builds.)
TEST(CrashSafety, StaleTemporaryIndexFilesAreRemovedByTheNextBuild) {
  Dictionary1 t("apple M1\r\n");
  t.s.work().write("d1.idx.tmp-Ab12Cd", "MIRKA junk");
  t.s.work().write("d1.ixc.tmp-Zz9900", "junk");
  t.s.work().write("d1.ixs.tmp-Qq1234", "junk");
  t.s.work().write("d1.idx.backup", "keep");
  t.s.work().write("d2.idx.tmp-Ab12Cd", "another dictionary's");
  EXPECT_EQ("apple( M1 )\r\n", t.look("apple").text);
  EXPECT_FALSE(t.s.work().exists("d1.idx.tmp-Ab12Cd"));
  EXPECT_FALSE(t.s.work().exists("d1.ixc.tmp-Zz9900"));
  EXPECT_FALSE(t.s.work().exists("d1.ixs.tmp-Qq1234"));
  EXPECT_TRUE(t.s.work().exists("d1.idx.backup"));
  EXPECT_TRUE(t.s.work().exists("d2.idx.tmp-Ab12Cd"));
}

// An import killed while it writes leaves its temporary file; the next
// import of the same destination removes it, but not the file of an import
// still writing, nor one of another destination.
TEST(CrashSafety, TemporaryFilesOfAKilledImportAreRemovedByTheNextOne) {
  testing_support::ScratchDir d;
  d.write("m.tsv", "apple\tM1\nzebra\tZ1\n");
  d.write("n.dic.tmp-Ab12Cd", "another destination's");
  const std::vector<std::string> import = {"lexmap", "import", "tsv", "m.tsv", "m.dic"};
  const Finished killed = run_stopped(d.path(), import, "", 1, SIGKILL, "");
  ASSERT_EQ(SIGKILL, killed.signal) << killed.err;
  const std::vector<std::string> left = e2e_support::names_in(d.path());
  ASSERT_EQ(1,
            std::count_if(left.begin(), left.end(), [](const std::string& f) { return f.rfind("m.dic.tmp-", 0) == 0; }))
      << "the kill leaves what it leaves";

  platform::files::Beside live;
  ASSERT_EQ(0, live.create(d.file("m.dic")));
  const Finished next = run_stopped(d.path(), import, "", 0, SIGKILL, "");
  ASSERT_EQ(0, next.status) << next.err;
  EXPECT_EQ("apple M1\r\nzebra Z1\r\n", d.read("m.dic"));
  std::vector<std::string> expected = {"m.dic", "m.tsv", "n.dic.tmp-Ab12Cd", live.temp().substr(d.path().size() + 1)};
  std::sort(expected.begin(), expected.end());
  std::vector<std::string> now = e2e_support::names_in(d.path());
  std::sort(now.begin(), now.end());
  EXPECT_EQ(expected, now);
}

// A build short of memory says so, ends like any other failure and writes
// the text back unchanged.
// Enough to start and read the dictionary, not for a table of 999,983 slots.
constexpr rlim_t kAddressSpace = 10 << 20;

TEST(CrashSafety, BuildShortOfMemoryEndsWithAMessage) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "an address-space limit and the sanitizer's shadow memory do not mix";
#else
  std::string dic;
  for (int i = 0; i < 100001; ++i) {
    char line[32];
    const int n = std::snprintf(line, sizeof line, "w%d m\r\n", 1000000 + i);
    dic.append(line, static_cast<size_t>(n));
  }
  Dictionary1 t(dic);
  t.s.set_text("w1000005\r\n");
  t.s.set_input({});
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(t.s.work().path().c_str()) != 0) _exit(126);
    setenv("ADI_SESSION", t.s.session_dir().c_str(), 1);
    const struct rlimit lim = {kAddressSpace, kAddressSpace};
    if (setrlimit(RLIMIT_AS, &lim) != 0) _exit(126);
    const std::string program = testing_support::bin_path("mirka");
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int st = 0;
  ASSERT_EQ(pid, waitpid(pid, &st, 0));
  ASSERT_TRUE(WIFEXITED(st)) << "ended by signal " << WTERMSIG(st);
  EXPECT_EQ(0, WEXITSTATUS(st));
  const std::string log = t.s.work().read("session/log");
  EXPECT_NE(std::string::npos, log.find("msg0 Not enough memory to build the index !\n"))
      << log.substr(log.size() - 300);
  EXPECT_EQ("w1000005\r\n", t.s.work().read("session/text"));
  EXPECT_FALSE(t.s.work().exists("d1.idx"));
  EXPECT_TRUE(temps_in(t.s.work().path()).empty());
#endif
}

}  // namespace
