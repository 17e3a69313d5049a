// The destination is replaced only by a whole file, keeps its permissions
// and its links, and no temporary file outlives a failure or a signal.
#include "converter/output/safe_output.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/scratch.h"

namespace converter {
namespace {

using testing_support::ScratchDir;

// Every name in dir, dot files included: a temporary file may be one.
std::vector<std::string> names_in(const std::string& dir) {
  std::vector<std::string> out;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (dirent* e = ::readdir(d))
      if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) out.push_back(e->d_name);
    ::closedir(d);
  }
  return out;
}

void put(SafeOutput& o, const std::string& bytes) {
  ASSERT_EQ(bytes.size(), std::fwrite(bytes.data(), 1, bytes.size(), o.fp));
}

mode_t mode_of(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(SafeOutput, ReplacesTheDestinationOnlyOnCommit) {
  ScratchDir dir;
  dir.write("d", "old");
  ::chmod(dir.file("d").c_str(), 0640);
  SafeOutput o;
  ASSERT_EQ(0, open_safe_output(o, dir.file("d").c_str()));
  put(o, "new");
  EXPECT_EQ("old", dir.read("d")) << "nothing under the final name before the commit";
  EXPECT_EQ(0, commit_safe_output(o));
  EXPECT_EQ("new", dir.read("d"));
  EXPECT_EQ(0640u, mode_of(dir.file("d")));
  EXPECT_EQ((std::vector<std::string>{"d"}), names_in(dir.path()));
}

TEST(SafeOutput, ANewFileTakesTheUmask) {
  ScratchDir dir;
  const mode_t mask = ::umask(027);
  {
    SafeOutput o;
    ASSERT_EQ(0, open_safe_output(o, dir.file("d").c_str()));
    put(o, "x");
    EXPECT_EQ(0, commit_safe_output(o));
  }
  ::umask(mask);
  EXPECT_EQ(0640u, mode_of(dir.file("d")));
}

TEST(SafeOutput, AbandonedOutputLeavesTheOldFileAndNoTemporary) {
  ScratchDir dir;
  dir.write("d", "old");
  {
    SafeOutput o;
    ASSERT_EQ(0, open_safe_output(o, dir.file("d").c_str()));
    put(o, "half");
  }  // never committed
  EXPECT_EQ("old", dir.read("d"));
  EXPECT_EQ((std::vector<std::string>{"d"}), names_in(dir.path()));
}

TEST(SafeOutput, ALinkKeepsPointingAtTheReplacedFile) {
  ScratchDir dir;
  dir.write("real", "old");
  ASSERT_EQ(0, ::symlink("real", dir.file("link").c_str()));
  SafeOutput o;
  ASSERT_EQ(0, open_safe_output(o, dir.file("link").c_str()));
  put(o, "new");
  ASSERT_EQ(0, commit_safe_output(o));
  struct stat st;
  ASSERT_EQ(0, ::lstat(dir.file("link").c_str(), &st));
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ("new", dir.read("real"));
}

// A FIFO (as a device) cannot be replaced: it is written in place.
TEST(SafeOutput, AFifoIsWrittenInPlace) {
  ScratchDir dir;
  ASSERT_EQ(0, ::mkfifo(dir.file("f").c_str(), 0600));
  const int reader = ::open(dir.file("f").c_str(), O_RDWR | O_NONBLOCK);  // the writer need not wait
  ASSERT_GE(reader, 0);
  SafeOutput o;
  ASSERT_EQ(0, open_safe_output(o, dir.file("f").c_str()));
  EXPECT_EQ("", o.temp);
  put(o, "x");
  EXPECT_EQ(0, commit_safe_output(o));
  char c = 0;
  EXPECT_EQ(1, ::read(reader, &c, 1));
  EXPECT_EQ('x', c);
  ::close(reader);
  EXPECT_EQ((std::vector<std::string>{"f"}), names_in(dir.path()));
}

TEST(SafeOutput, AMissingDirectoryFailsWithNothingLeft) {
  ScratchDir dir;
  SafeOutput o;
  EXPECT_EQ(ENOENT, open_safe_output(o, dir.file("no/d").c_str()));
  EXPECT_EQ(nullptr, o.fp);
}

// SIGINT, SIGTERM and SIGHUP still end the program as they would, but only
// after removing the temporary file.
TEST(SafeOutput, ASignalRemovesTheTemporaryFile) {
  for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sig);
    ScratchDir dir;
    dir.write("d", "old");
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::signal(sig, SIG_DFL);
      SafeOutput o;
      if (open_safe_output(o, dir.file("d").c_str()) != 0) _exit(2);
      std::fputs("half", o.fp);
      ::raise(sig);
      _exit(3);
    }
    int st = 0;
    ASSERT_EQ(pid, ::waitpid(pid, &st, 0));
    EXPECT_TRUE(WIFSIGNALED(st) && WTERMSIG(st) == sig) << st;
    EXPECT_EQ("old", dir.read("d"));
    EXPECT_EQ((std::vector<std::string>{"d"}), names_in(dir.path()));
  }
}

}  // namespace
}  // namespace converter
