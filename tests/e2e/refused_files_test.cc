// Files mirka cannot use: anything not a regular file is refused at once
// with a message naming it and saying why, and every file-opening message
// names its file and the system's reason within the message line.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/e2e/limited_run.h"
#include "tests/support/session_run.h"
#include "tests/support/wait.h"

namespace {

using testing_support::ScriptedSession;
using testing_support::SessionResult;

// A run that does not end is stopped and reported: a FIFO as a dictionary
// used to wait for itself forever.
SessionResult run_briefly(const ScriptedSession& s, bool& hung) {
  e2e_support::Child c = e2e_support::start(s.work().path(), {"mirka"}, s.session_dir(), 0);
  hung = !testing_support::wait_until([&c] {
    int st = 0;
    return waitpid(c.pid, &st, WNOHANG) != 0;
  });
  if (hung) ::kill(c.pid, SIGKILL);
  e2e_support::wait_for(c);
  SessionResult r;
  r.text = testing_support::read_file(s.session_dir() + "/text");
  r.log = testing_support::read_file(s.session_dir() + "/log");
  return r;
}

struct Work {
  ScriptedSession s;
  Work() {
    s.work().write("MIRKA.CFG", "Dic_1=d1\r\nSyn=r\r\n");
    s.work().write("r.syn", "");
    s.work().write("d1.dic", "zebra Z1\r\n");
    s.set_text("zebra\r\n");
    s.set_cursor(1, 1);
    s.set_input({});
  }
  // Puts a file of the kind in place of name.
  void replace(const std::string& name, const std::string& kind) {
    const std::string path = s.work().file(name);
    ::unlink(path.c_str());
    int made = -1;
    if (kind == "directory") made = ::mkdir(path.c_str(), 0700);
    if (kind == "FIFO") made = ::mkfifo(path.c_str(), 0600);
    if (kind == "/dev/zero") made = ::symlink("/dev/zero", path.c_str());
    ASSERT_EQ(0, made) << kind;
  }
};

TEST(RefusedFiles, AnythingButARegularFileIsRefusedWithoutWaiting) {
  const struct {
    std::string file, kind, message;
  } cases[] = {
      {"d1.dic", "directory", "msg0 Dic_1 file can't open ! (d1.dic: Is a directory)"},
      {"d1.dic", "FIFO", "msg0 Dic_1 file can't open ! (d1.dic: a FIFO, not a regular file)"},
      {"d1.dic", "/dev/zero", "msg0 Dic_1 file can't open ! (d1.dic: a device, not a regular file)"},
      {"d1.idx", "FIFO", "msg0 Index file can't open ! (d1.idx: a FIFO, not a regular file)"},
      {"d1.idx", "directory", "msg0 Index file can't open ! (d1.idx: Is a directory)"},
      {"MIRKA.CFG", "directory", "msg0 MIRKA.CFG can't open ! (MIRKA.CFG: Is a directory)"},
      {"MIRKA.CFG", "FIFO", "msg0 MIRKA.CFG can't open ! (MIRKA.CFG: a FIFO, not a regular file)"},
      {"r.syn", "FIFO", "msg0 Syn File can't open ! (r.syn: a FIFO, not a regular file)"},
      {"r.syn", "directory", "msg0 Syn File can't open ! (r.syn: Is a directory)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file + " as " + c.kind);
    Work t;
    t.replace(c.file, c.kind);
    bool hung = false;
    const SessionResult r = run_briefly(t.s, hung);
    EXPECT_FALSE(hung);
    EXPECT_EQ("zebra\r\n", r.text);
    ASSERT_FALSE(r.log_lines().empty()) << r.log;
    EXPECT_EQ(c.message, r.log_lines().back());
  }
}

// Past the largest table's count the outcome is known: the count pass
// stops there, and a sparse gigabyte, which holds more than that many
// 1,599-byte pieces, is refused without being read.
TEST(RefusedFiles, TheCountStopsOnceTheLargestTableIsPassed) {
  for (const bool sparse : {false, true}) {
    SCOPED_TRACE(sparse ? "sparse" : "600,000 empty lines");
    Work t;
    if (sparse) {
      ASSERT_EQ(0, ::truncate(t.s.work().file("d1.dic").c_str(), 1L << 30));
    } else {
      t.s.work().write("d1.dic", std::string(600000, '\n'));
    }
    bool hung = false;
    const SessionResult r = run_briefly(t.s, hung);
    EXPECT_FALSE(hung);
    ASSERT_FALSE(r.log_lines().empty()) << r.log;
    EXPECT_EQ("msg0 Filesize is too big! ", r.log_lines().back());
    EXPECT_EQ(std::string::npos, r.log.find("NO.500000")) << "counted past the largest table";
    EXPECT_EQ(!sparse, r.log.find("NO.499000") != std::string::npos);
  }
}

// The reason is added within the message line: a long name loses its
// leading directories, and a Shift-JIS name is never cut inside a
// character.
TEST(RefusedFiles, ALongNameIsShortenedAtACharacterBoundary) {
  Work t;
  std::string jp;
  for (int k = 0; k < 8; ++k) jp += "\x83\x65";  // テ: its second byte is 'e'
  const std::string dir = std::string(40, 'd') + "/" + jp;
  ASSERT_EQ(0, ::mkdir(t.s.work().file(std::string(40, 'd')).c_str(), 0700));
  ASSERT_EQ(0, ::mkdir(t.s.work().file(dir).c_str(), 0700));
  t.s.work().write("MIRKA.CFG", "Dic_Pass=" + dir + "/\r\nDic_1=d1\r\nSyn=r\r\n");
  t.s.work().write(dir + "/r.syn", "");
  bool hung = false;
  const SessionResult r = run_briefly(t.s, hung);
  ASSERT_FALSE(r.log_lines().empty()) << r.log;
  const std::string m = r.log_lines().back();
  EXPECT_EQ(0u, m.rfind("msg0 Dic_1 file can't open ! (...", 0)) << m;
  EXPECT_TRUE(m.ends_with("/d1.dic: No such file or directory)")) << m;
  EXPECT_LE(m.size() - 5, 78u);
  // The cut falls among the double-byte characters: what is left of the
  // name starts at a lead byte, never at a second byte.
  const std::string kept = m.substr(m.find("(...") + 4);
  EXPECT_EQ("\x83\x65", kept.substr(0, 2)) << m;
}

}  // namespace
