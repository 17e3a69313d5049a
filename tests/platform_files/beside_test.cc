// Writing beside a name and renaming into place: the temporary name, the
// one clean-up, what the new file keeps of the old, and what is left when
// a writer gives up.
#include "platform/files/beside.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/scratch.h"

namespace {

using platform::files::Beside;
using platform::files::File;
using platform::files::Sync;
using testing_support::ScratchDir;

std::vector<std::string> names_in(const ScratchDir& d) {
  std::vector<std::string> out;
  if (DIR* dir = opendir(d.path().c_str())) {
    while (const dirent* e = readdir(dir))
      if (e->d_name[0] != '.' || (e->d_name[1] != '\0' && e->d_name[1] != '.')) out.push_back(e->d_name);
    closedir(dir);
  }
  std::sort(out.begin(), out.end());
  return out;
}

mode_t mode_of(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// In place in one step: over a file the old one is gone afterwards, where
// there is none the temporary file takes the name, and what cannot be
// replaced (a directory that holds something) is reported and left.
TEST(Beside, ReplacesANameInOneStep) {
  ScratchDir d;
  d.write("t1", "new");
  d.write("f", "old");
  ASSERT_EQ(0, platform::files::replace_with(d.file("t1").c_str(), d.file("f").c_str(), true));
  EXPECT_EQ("new", d.read("f"));
  EXPECT_FALSE(d.exists("t1"));

  d.write("t2", "first");
  ASSERT_EQ(0, platform::files::replace_with(d.file("t2").c_str(), d.file("g").c_str(), false));
  EXPECT_EQ("first", d.read("g"));
  EXPECT_FALSE(d.exists("t2"));

  d.write("t3", "x");
  ASSERT_EQ(0, mkdir(d.file("dir").c_str(), 0755));
  d.write("dir/keep", "k");
  EXPECT_NE(0, platform::files::replace_with(d.file("t3").c_str(), d.file("dir").c_str(), false));
  EXPECT_EQ("k", d.read("dir/keep"));
  EXPECT_TRUE(d.exists("t3"));
}

TEST(Beside, CreatesBesideTheNameWithTheUsualMode) {
  ScratchDir d;
  std::string temp;
  const mode_t old = umask(022);
  File f = platform::files::create_beside(d.file("x.idx"), temp);
  umask(old);
  ASSERT_TRUE(f.is_open());
  ASSERT_EQ(d.path() + "/", temp.substr(0, d.path().size() + 1));
  EXPECT_TRUE(platform::files::is_temp_of(temp.c_str() + d.path().size() + 1, "x.idx")) << temp;
  EXPECT_FALSE(platform::files::is_temp_of("x.idx.backup", "x.idx"));
  EXPECT_FALSE(platform::files::is_temp_of("x.idx.tmp-ab", "x.idx"));
  struct stat st;
  ASSERT_EQ(0, stat(temp.c_str(), &st));
  EXPECT_EQ(0644u, st.st_mode & 0777);
}

// What a killed run left goes, whichever program made it; what a live
// writer holds, the neighbours' files and other names stay.
TEST(Beside, TheCleanUpRemovesOnlyWhatNoRunHolds) {
  ScratchDir d;
  d.write("x.dic.tmp-Ab12Cd", "killed");
  d.write("x.ixc.tmp-Zz9900", "killed");
  d.write("x.ixs.tmp-Qq1234", "killed");
  d.write("x.dic.backup", "keep");
  d.write("y.dic.tmp-Ab12Cd", "another file's");
  ASSERT_EQ(0, mkdir(d.file("x.dic.tmp-Dir000").c_str(), 0755));
  Beside live;
  ASSERT_EQ(0, live.create(d.file("x.dic")));
  platform::files::remove_stale_temps(d.file("x.dic"), {d.file("x.ixc"), d.file("x.ixs"), "/elsewhere/x.idx"});
  std::vector<std::string> kept = {"x.dic.backup", "x.dic.tmp-Dir000", live.temp().substr(d.path().size() + 1),
                                   "y.dic.tmp-Ab12Cd"};
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, names_in(d));
}

// A new file takes what it replaces of the old as each writer asks; given
// up, it leaves only the old file.
TEST(Beside, ANewFileKeepsWhatItsWriterAsksAndIsGoneWhenGivenUp) {
  struct Case {
    const char* what;
    bool old_exists;
    platform::files::BesideOptions options;
    mode_t expect;
  };
  const mode_t mask = umask(022);
  for (const Case& c :
       {Case{"the old mode", true, {.sync = Sync::kYes, .keep_mode = true}, 0640},
        Case{"a new file's mode", true, {.sync = Sync::kYes}, 0644},
        Case{"a channel's own mode", false, {.sync = Sync::kNo, .keep_mode = true, .new_mode = 0600}, 0600},
        Case{"the old mode, unsynced", true, {.sync = Sync::kNo, .keep_mode = true}, 0640}}) {
    SCOPED_TRACE(c.what);
    ScratchDir d;
    if (c.old_exists) {
      d.write("f", "old");
      ASSERT_EQ(0, chmod(d.file("f").c_str(), 0640));
    }
    {
      Beside gone;
      ASSERT_EQ(0, gone.create(d.file("f"), c.options));
      ASSERT_TRUE(platform::files::write_at(gone.fd(), "half", 4, 0));
    }
    EXPECT_EQ(c.old_exists ? std::vector<std::string>{"f"} : std::vector<std::string>{}, names_in(d));
    Beside b;
    ASSERT_EQ(0, b.create(d.file("f"), c.options));
    ASSERT_TRUE(platform::files::write_at(b.fd(), "new", 3, 0));
    ASSERT_EQ(0, b.commit());
    EXPECT_EQ("new", d.read("f"));
    EXPECT_EQ(c.expect, mode_of(d.file("f")));
    EXPECT_EQ(std::vector<std::string>{"f"}, names_in(d));
  }
  umask(mask);
}

TEST(Beside, FollowsLinksToTheirEnd) {
  ScratchDir d;
  ASSERT_EQ(0, mkdir(d.file("sub").c_str(), 0755));
  ASSERT_EQ(0, symlink("sub/real", d.file("a").c_str()));
  ASSERT_EQ(0, symlink(d.file("a").c_str(), d.file("b").c_str()));
  ASSERT_EQ(0, symlink("loop", d.file("loop").c_str()));
  std::string target;
  ASSERT_TRUE(platform::files::link_target(d.file("b"), target));
  EXPECT_EQ(d.file("sub/real"), target) << "a dangling link ends at the name it names";
  ASSERT_TRUE(platform::files::link_target(d.file("sub"), target));
  EXPECT_EQ(d.file("sub"), target);
  EXPECT_FALSE(platform::files::link_target(d.file("loop"), target));
  EXPECT_EQ(ELOOP, errno);
}

}  // namespace
