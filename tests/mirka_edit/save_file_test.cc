// Saving the user's file: through symlinks to their target, atomically
// beside it, and in place where the directory takes no new file.
#include "editors/mirka-edit/save_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "tests/support/scratch.h"

namespace mirka_edit {
namespace {

using testing_support::ScratchDir;

// lstat looks at the link itself. stat would follow it and report the target's type, so no path
// would ever count as a link. A path that is not there gives false.
bool is_symlink(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

TEST(SaveFile, ThroughSymlinksTheTargetIsWrittenAndTheLinksStay) {
  ScratchDir dir;
  ASSERT_EQ(0, ::mkdir(dir.file("sub").c_str(), 0755));
  dir.write("sub/real.txt", "old\n");
  ASSERT_EQ(0, ::chmod(dir.file("sub/real.txt").c_str(), 0640));
  ASSERT_EQ(0, ::symlink("sub/real.txt", dir.file("link.txt").c_str()));  // relative
  ASSERT_EQ(0, ::symlink(dir.file("link.txt").c_str(), dir.file("chain.txt").c_str()));
  // A relative target counts from the directory that holds the link, so this one stands for
  // sub/new.txt, wherever the test is run from.
  ASSERT_EQ(0, ::symlink("new.txt", dir.file("sub/dangling").c_str()));

  std::string error;
  ASSERT_TRUE(save_file(dir.file("chain.txt"), "new bytes\r\n", error)) << error;
  EXPECT_EQ("new bytes\r\n", dir.read("sub/real.txt"));
  EXPECT_TRUE(is_symlink(dir.file("chain.txt")));
  EXPECT_TRUE(is_symlink(dir.file("link.txt")));
  struct stat st;
  ASSERT_EQ(0, ::stat(dir.file("sub/real.txt").c_str(), &st));
  // The mask drops the file type bits. 0640 is neither the 0600 that mkstemp gives nor the usual
  // 0644 of a new file, so finding it shows that the old file's mode was carried over.
  EXPECT_EQ(0640u, st.st_mode & 07777);

  // A link to a file not there yet: the file is made where the link points.
  ASSERT_TRUE(save_file(dir.file("sub/dangling"), "made", error)) << error;
  EXPECT_EQ("made", dir.read("sub/new.txt"));
  EXPECT_TRUE(is_symlink(dir.file("sub/dangling")));

  // The link names itself, so following it never reaches a file. The save has to give up with a
  // message.
  ASSERT_EQ(0, ::symlink("loop", dir.file("loop").c_str()));
  EXPECT_FALSE(save_file(dir.file("loop"), "x", error));
  EXPECT_FALSE(error.empty());
}

TEST(SaveFile, AFifoIsWrittenToNeverReplaced) {
  ScratchDir dir;
  ASSERT_EQ(0, ::mkfifo(dir.file("fifo").c_str(), 0600));
  ASSERT_EQ(0, ::symlink("fifo", dir.file("link").c_str()));
  std::string error;
  // Nothing has the fifo open for reading yet, and a plain blocking open for writing would hang
  // the test here.
  EXPECT_FALSE(save_file(dir.file("link"), "x", error)) << "no reader: refused, not waited for";
  // With O_NONBLOCK the read end opens at once. Without it the open would wait for a writer, which
  // only this same thread could become.
  const int reader = ::open(dir.file("fifo").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_LE(0, reader);
  ASSERT_TRUE(save_file(dir.file("link"), "to the reader", error)) << error;
  char buf[64] = {};
  EXPECT_EQ(13, ::read(reader, buf, sizeof buf));
  EXPECT_STREQ("to the reader", buf);
  ::close(reader);
  struct stat st;
  ASSERT_EQ(0, ::lstat(dir.file("fifo").c_str(), &st));
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_TRUE(is_symlink(dir.file("link")));
}

// Runs f as an unprivileged user when the test runs as root, since root
// writes into any directory; its result.
bool as_user(const std::function<bool()>& f) {
  if (::geteuid() != 0) return f();
  // Dropping root cannot be undone, so a child does it and the parent keeps its rights for the
  // checks that follow. What f stores in memory stays in the child; only its result comes back, as
  // the exit status.
  const pid_t pid = ::fork();
  if (pid == 0) {
    // The group goes first, since after setuid the process may no longer change it. Status 2 keeps
    // a failed drop apart from f returning false, and _exit skips the exit handlers and stdio
    // buffers inherited from the parent.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
    ::_exit(f() ? 0 : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // Only status 0 is true: a child killed by a signal or unable to drop root counts as a failure,
  // also where f tests for a refusal.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(SaveFile, WritableFileInADirectoryThatIsNotIsWrittenInPlace) {
  ScratchDir dir;
  ASSERT_EQ(0, ::chmod(dir.path().c_str(), 0755));
  ASSERT_EQ(0, ::mkdir(dir.file("locked").c_str(), 0755));
  // The old text is 23 bytes and the new one 6, so a write in place that did not cut the file
  // would leave the old tail behind.
  dir.write("locked/file.txt", "a much longer old text\n");
  dir.write("locked/readonly.txt", "old\n");
  if (::geteuid() == 0) {
    for (const char* f : {"locked", "locked/file.txt", "locked/readonly.txt"})
      ASSERT_EQ(0, ::chown(dir.file(f).c_str(), 65534, 65534));
  }
  ASSERT_EQ(0, ::chmod(dir.file("locked/readonly.txt").c_str(), 0444));
  // This comes after the files are made, because a directory without its write bit takes no new
  // entries from an ordinary user. The mode is opened again at the end.
  ASSERT_EQ(0, ::chmod(dir.file("locked").c_str(), 0555));

  EXPECT_TRUE(as_user([&] {
    std::string error;
    return save_file(dir.file("locked/file.txt"), "short\n", error);
  }));
  EXPECT_EQ("short\n", dir.read("locked/file.txt"));
  // Neither way works: the message says both.
  EXPECT_TRUE(as_user([&] {
    std::string error;
    return !save_file(dir.file("locked/readonly.txt"), "x", error) && error.find("nor in place") != std::string::npos &&
           error.find("locked") != std::string::npos;
  }));
  EXPECT_EQ("old\n", dir.read("locked/readonly.txt"));
  ::chmod(dir.file("locked").c_str(), 0755);
}

}  // namespace
}  // namespace mirka_edit
