// The descriptor layer: reads at the end of a file, the kinds it tells
// apart, a FIFO opened without waiting, same files and locks.
#include "platform/files/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "tests/support/scratch.h"

namespace {

using platform::files::Access;
using platform::files::File;
using platform::files::Kind;
using testing_support::ScratchDir;

TEST(Files, ReadsAndWritesAtOffsetsAndStopsAtTheEnd) {
  ScratchDir d;
  d.write("f", "abcdef");
  File f = platform::files::open_existing(d.file("f").c_str(), Access::kUpdate);
  ASSERT_TRUE(f.is_open());
  char buf[8] = {};
  size_t got = 0;
  // Eight bytes are asked for at offset 4 of a six-byte file. A short read counts as success and
  // the count tells how much came; at offset 100 it is success with 0.
  ASSERT_TRUE(platform::files::read_at(f.fd(), buf, 8, 4, got));
  EXPECT_EQ(2u, got);
  EXPECT_EQ("ef", std::string(buf, got));
  ASSERT_TRUE(platform::files::read_at(f.fd(), buf, 8, 100, got));
  EXPECT_EQ(0u, got);
  // Writing at offset 7 leaves offset 6 as a gap, which reads back as a zero byte. The expected
  // string needs its explicit length of 9, or it would end at that byte.
  ASSERT_TRUE(platform::files::write_at(f.fd(), "XY", 2, 7));
  EXPECT_EQ(std::string("abcdef\0XY", 9), d.read("f"));
  uint64_t size = 0;
  ASSERT_TRUE(platform::files::size_of(f.fd(), size));
  EXPECT_EQ(9u, size);
}

TEST(Files, TellsTheKindsApartAndOpensAFifoWithoutWaiting) {
  ScratchDir d;
  d.write("plain", "x");
  ASSERT_EQ(0, mkdir(d.file("dir").c_str(), 0755));
  // Nothing has this FIFO open for writing, so an ordinary read-only open would wait here forever.
  ASSERT_EQ(0, mkfifo(d.file("fifo").c_str(), 0644));
  struct Case {
    std::string name;
    Kind kind;
  };
  for (const Case& c : {Case{"plain", Kind::kRegular}, Case{"dir", Kind::kDirectory}, Case{"fifo", Kind::kFifo},
                        Case{"/dev/null", Kind::kDevice}}) {
    // A name with a leading slash is used as it is; the others are taken inside the scratch
    // directory.
    const std::string path = c.name[0] == '/' ? c.name : d.file(c.name);
    platform::files::Status st;
    File f = platform::files::open_existing(path.c_str(), Access::kRead, &st);
    ASSERT_TRUE(f.is_open()) << c.name;
    EXPECT_EQ(c.kind, st.kind) << c.name;
    // Opened without waiting, then read as any file: reads wait again.
    EXPECT_EQ(0, fcntl(f.fd(), F_GETFL) & O_NONBLOCK) << c.name;
  }
  EXPECT_FALSE(platform::files::open_existing(d.file("none").c_str(), Access::kRead).is_open());
}

TEST(Files, ALockHeldByOneOpenRefusesAnother) {
  ScratchDir d;
  d.write("f", "x");
  // Both descriptors belong to this process, so the lock must go with the open file and not the
  // process, or the second attempt would succeed. Closing the first descriptor releases it.
  File a = platform::files::open_existing(d.file("f").c_str(), Access::kRead);
  File b = platform::files::open_existing(d.file("f").c_str(), Access::kRead);
  ASSERT_TRUE(platform::files::lock(a.fd()));
  EXPECT_FALSE(platform::files::try_lock(b.fd()));
  a.close();
  EXPECT_TRUE(platform::files::try_lock(b.fd()));
}

TEST(Files, TellsTheSameFileByAnyName) {
  ScratchDir d;
  d.write("f", "x");
  // Same content as "f" but another file, so a comparison by content would wrongly match.
  d.write("g", "x");
  ASSERT_EQ(0, symlink("f", d.file("link").c_str()));
  EXPECT_TRUE(platform::files::same_file(d.file("link").c_str(), d.file("f").c_str()));
  EXPECT_TRUE(platform::files::same_file((d.path() + "/./f").c_str(), d.file("f").c_str()));
  EXPECT_FALSE(platform::files::same_file(d.file("g").c_str(), d.file("f").c_str()));
  // A name that leads to no file is not the same file even as itself.
  EXPECT_FALSE(platform::files::same_file(d.file("none").c_str(), d.file("none").c_str()));
  File f = platform::files::open_existing(d.file("f").c_str(), Access::kRead);
  EXPECT_TRUE(platform::files::same_file(f.fd(), d.file("link").c_str()));
}

TEST(Files, SetsTheModificationTime) {
  ScratchDir d;
  d.write("f", "x");
  File f = platform::files::open_existing(d.file("f").c_str(), Access::kUpdate);
  // A fixed time in the past, so that touch_now must give a later one.
  ASSERT_TRUE(platform::files::set_mtime(f.fd(), 315532800));
  platform::files::Status st;
  ASSERT_TRUE(platform::files::status(f.fd(), st));
  EXPECT_EQ(315532800, st.mtime_s);
  ASSERT_TRUE(platform::files::touch_now(f.fd()));
  ASSERT_TRUE(platform::files::status(f.fd(), st));
  EXPECT_GT(st.mtime_s, 315532800);
}

}  // namespace
