// lexmap import renames a new dictionary over an old one only while it
// holds the lock of the dictionary's name, the lock mirka builds under:
// no build can put an index of the old text in place after the rename.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "tests/converter_import/import_fixture.h"

namespace {

TEST(NameLock, AnImportWaitsForTheLockBeforeItReplacesTheDictionary) {
  testing_support::ScratchDir dir;
  dir.write("src.tsv", "apple\tringo\n");
  dir.write("out.dic", "old x\r\n");
  const int lock = ::open(dir.file("out.lck").c_str(), O_RDWR | O_CREAT, 0644);
  ASSERT_GE(lock, 0);
  ASSERT_EQ(0, ::flock(lock, LOCK_EX));  // as a run of mirka building holds it
  int pipe_fds[2];
  ASSERT_EQ(0, ::pipe(pipe_fds));
  const pid_t pid = ::fork();
  ASSERT_NE(-1, pid);
  if (pid == 0) {
    ::close(pipe_fds[0]);
    ::alarm(60);  // never a hung test
    const std::string src = dir.file("src.tsv"), dst = dir.file("out.dic");
    const char* argv[] = {"tsv", src.c_str(), dst.c_str()};
    std::FILE* err = ::fdopen(pipe_fds[1], "w");
    std::setvbuf(err, nullptr, _IONBF, 0);
    _exit(importer::lexmap_import(3, argv, std::tmpfile(), err));
  }
  ::close(pipe_fds[1]);
  std::string said;
  char buf[256];
  for (ssize_t n; said.find('\n') == std::string::npos && (n = ::read(pipe_fds[0], buf, sizeof buf)) > 0;)
    said.append(buf, static_cast<size_t>(n));
  EXPECT_EQ("lexmap import: waiting for mirka to finish with " + dir.file("out.dic") + "\n", said);
  EXPECT_EQ("old x\r\n", dir.read("out.dic"));  // nothing renamed while the lock is held
  ::flock(lock, LOCK_UN);
  int status = 0;
  ASSERT_EQ(pid, ::waitpid(pid, &status, 0));
  ::close(pipe_fds[0]);
  ::close(lock);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status));
  EXPECT_NE(std::string::npos, dir.read("out.dic").find("apple")) << dir.read("out.dic");
}

}  // namespace
