// Opening a dictionary: names, part mode, the index checks, the chain,
// and files cut at every length.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "addin/dict/index_format.h"
#include "tests/addin_dict/dict_fixture.h"

namespace {

using dict_test::hand_index;
using testing_support::set_mtime;
using testing_support::sjis;

const char kHitAnyKey[] = "msg0 Now formatting indexfile. Hit any key and just a moment !";

class OpenTest : public dict_test::DictTest {
 protected:
  OpenTest() { name(1, "d"); }
  int builds() const {
    int n = 0;
    for (const auto& m : msgs()) n += m == kHitAnyKey;
    return n;
  }
};

TEST_F(OpenTest, MissingIndexIsBuiltThenCurrentIsKept) {
  dir.write("d.dic", "a x\r\n");
  ASSERT_TRUE(open());
  EXPECT_EQ(1, builds());
  EXPECT_EQ(path("d.idx"), r.dic.f_inx.data());
  EXPECT_EQ(path("d.dic"), r.dic.f_dic.data());
  addin::dict::close_dictionary(r.dic);
  EXPECT_FALSE(r.dic.fp_d.is_open());
  const std::string built = dir.read("d.idx");
  host.messages.clear();
  ASSERT_TRUE(open());
  EXPECT_TRUE(msgs().empty());
  EXPECT_EQ(2u, r.dic.WordSize);
  EXPECT_EQ(3989u, r.dic.ModSize);
  EXPECT_TRUE(built == dir.read("d.idx"));
}

TEST_F(OpenTest, ForeignIndexIsLeftUntouched) {
  dir.write("d.dic", "a x\r\n");
  const std::string valid = hand_index(2, 3989, {});
  const std::string cases[] = {
      "", "MIRK", "mirka " + valid.substr(6), "MIRKB" + valid.substr(5), "XIRKA" + valid.substr(5), "Hello, world\r\n"};
  for (const std::string& bytes : cases) {
    dir.write("d.idx", bytes);
    set_mtime(path("d.idx"), -7200);
    host.messages.clear();
    EXPECT_FALSE(open()) << bytes.substr(0, 8);
    EXPECT_EQ(std::vector<std::string>{"msg0 Not <MIRKA>IndexFile !"}, msgs());
    EXPECT_TRUE(bytes == dir.read("d.idx"));
  }
  // Only five bytes are compared.
  dir.write("d.idx", "MIRKAX" + valid.substr(6));
  host.messages.clear();
  EXPECT_TRUE(open());
  EXPECT_EQ(0, builds());
}

TEST_F(OpenTest, OutdatedIndexIsRebuiltButNotWithinTheSameFourSeconds) {
  dir.write("d.dic", "a x\r\n");
  ASSERT_TRUE(open());
  addin::dict::close_dictionary(r.dic);
  dir.write("d.dic", "a x\r\nb y\r\n");

  set_mtime(path("d.idx"), -600);
  set_mtime(path("d.dic"), -600);  // same time: same key
  host.messages.clear();
  ASSERT_TRUE(open());
  EXPECT_EQ(0, builds());
  EXPECT_EQ(2u, r.dic.WordSize);
  addin::dict::close_dictionary(r.dic);

  set_mtime(path("d.dic"), -590);
  host.messages.clear();
  ASSERT_TRUE(open());
  EXPECT_EQ(1, builds());
  EXPECT_EQ(3u, r.dic.WordSize);
}

TEST_F(OpenTest, IndexJustBuiltIsNotCheckedForAge) {
  dir.write("d.dic", "a x\r\n");
  set_mtime(path("d.dic"), 86400);  // a dictionary dated tomorrow
  ASSERT_TRUE(open());
  EXPECT_EQ(1, builds());
}

TEST_F(OpenTest, MissingDictionaryNamesItsNumberAndCreatesNothing) {
  name(3, "none");
  EXPECT_FALSE(open(3));
  ASSERT_EQ(1u, msgs().size());
  EXPECT_EQ(0u, msgs()[0].rfind("msg0 Dic_3 file can't open ! (", 0)) << msgs()[0];
  EXPECT_TRUE(msgs()[0].ends_with("none.dic: No such file or directory)")) << msgs()[0];
  EXPECT_FALSE(dir.exists("none.idx"));
  // Dic_1 unnamed: the names are the prefix and the extension.
  name(1, "");
  EXPECT_FALSE(open(1));
  EXPECT_EQ(path(".dic"), r.dic.f_dic.data());
  EXPECT_EQ(0u, msgs().back().rfind("msg0 Dic_1 file can't open ! (", 0)) << msgs().back();
}

// In a directory that takes no new file, and with a cache directory that
// cannot be made either, the index cannot be created: the run ends with a
// message and nothing is left behind. Root writes anyway, so the child
// gives up root first.
TEST_F(OpenTest, IndexThatCannotBeCreatedEndsTheRunWithAMessage) {
  dir.write("d.dic", "a x\r\n");
  ASSERT_EQ(0, chmod(path("d.dic").c_str(), 0666));
  ASSERT_EQ(0, chmod(dir.path().c_str(), 0555));
  const pid_t pid = fork();
  ASSERT_NE(-1, pid);
  if (pid == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(77);
    if (access(path("d.dic").c_str(), R_OK | W_OK) != 0) _exit(77);  // no way in as nobody
    setenv("XDG_CACHE_HOME", path("cache").c_str(), 1);
    const bool opened = open();
    _exit(!opened && msgs().size() == 1 && msgs()[0].rfind("msg0 Index file can't create ! (", 0) == 0 ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  chmod(dir.path().c_str(), 0700);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no unprivileged user can reach the scratch directory";
  EXPECT_EQ(0, WEXITSTATUS(status)) << "the run went on, or showed another message";
  EXPECT_FALSE(dir.exists("d.idx"));
  EXPECT_EQ("a x\r\n", dir.read("d.dic"));
}

TEST_F(OpenTest, NameThatWouldNotFitIsRefusedNotCut) {
  const size_t n = r.cfg.str_pas.size() - 9;
  std::memset(r.cfg.str_pas.data(), 'p', n);
  r.cfg.str_pas[n] = '\0';
  name(2, "12345678");  // n + 8 + 4 bytes and the NUL do not fit
  EXPECT_FALSE(open(2));
  EXPECT_EQ(std::vector<std::string>{"msg0 Dic_2 file name is too long !"}, msgs());
}

TEST_F(OpenTest, PartModeByDictionaryAndPhrase) {
  struct Case {
    int dic;
    char digit;
    bool phrase;
    int part;
  } cases[] = {{1, '1', false, 1}, {2, '2', false, 2}, {4, '0', false, 0}, {3, '\0', false, 0},
               {1, 'x', false, 0}, {1, '1', true, 0},  {5, '1', false, 0}, {7, '1', false, 0}};
  for (const Case& c : cases) {
    name(c.dic, "d");
    dir.write("d.dic", "a x\r\n");
    for (auto& p : r.cfg.StrPart) p = {c.digit, '\0'};
    r.cap.phrase = c.phrase;
    ASSERT_TRUE(open(c.dic));
    EXPECT_EQ(c.part, r.dic.Part) << c.dic << " " << c.digit;
    addin::dict::close_dictionary(r.dic);
  }
}

TEST_F(OpenTest, ChainStopsAtTheFirstUnnamedSuccessor) {
  name(2, "two");
  name(4, "four");
  name(6, "six");
  name(7, "seven");
  struct Case {
    int dic;
    bool has;
    int next;
  } cases[] = {{1, true, 2}, {2, false, 0}, {3, true, 4}, {4, false, 0}, {5, true, 6}, {6, true, 7}, {7, false, 0}};
  for (const Case& c : cases) {
    int next = 0;
    EXPECT_EQ(c.has, addin::dict::successor(r.cfg, c.dic, next)) << c.dic;
    if (c.has) {
      EXPECT_EQ(c.next, next);
    }
  }
}

TEST(TimeStampKeyTest, LayoutAndOrder) {
  // 2024-03-09 07:05:58: year 44 (2c), seconds 58 / 4 = 14 (e).
  platform::dos::FileTime t{static_cast<uint16_t>((44 << 9) | (3 << 5) | 9),
                            static_cast<uint16_t>((7 << 11) | (5 << 5) | 29)};
  EXPECT_STREQ("2c3 9 7 5 e", addin::dict::time_stamp_key(t).data());
  platform::dos::FileTime later = t;
  later.date = static_cast<uint16_t>((44 << 9) | (10 << 5) | 1);
  EXPECT_GT(std::strcmp(addin::dict::time_stamp_key(later).data(), addin::dict::time_stamp_key(t).data()), 0);
}

TEST_F(OpenTest, IndexCutAtEveryLengthIsRefusedOrRebuilt) {
  const std::string dic = sjis("apple 林檎\r\nrun v 走る\r\n");
  dir.write("d.dic", dic);
  r.cfg.StrPart[0] = {'1', '\0'};
  ASSERT_TRUE(open());
  addin::dict::close_dictionary(r.dic);
  const std::string full = dir.read("d.idx");
  ASSERT_EQ(31929u, full.size());
  for (size_t len = 0; len < full.size(); ++len) {
    ASSERT_EQ(0, truncate(path("d.idx").c_str(), static_cast<off_t>(len)));
    set_mtime(path("d.dic"), -3600);
    host.messages.clear();
    const bool opened = open();
    if (len < 5) {
      EXPECT_FALSE(opened) << len;
      EXPECT_EQ("msg0 Not <MIRKA>IndexFile !", msgs().back()) << len;
      dir.write("d.idx", full);
      continue;
    }
    ASSERT_TRUE(opened) << len << " " << (msgs().empty() ? "" : msgs().back());
    ASSERT_EQ(1, builds()) << len;
    ASSERT_EQ(sjis("run|v|走る\r\n"), look("run")) << len;
    addin::dict::close_dictionary(r.dic);
    if (len % 997 == 0) {
      ASSERT_TRUE(full == dir.read("d.idx")) << len;
    }
  }
  EXPECT_TRUE(full == dir.read("d.idx"));

  // A byte more than its count allows, or a count whose table the file cannot hold.
  std::string other_row = full;
  other_row[9] = '\x07';
  other_row[8] = '\xd0';  // 2000: M = 9,973
  for (const std::string& bytes : {full + " ", other_row}) {
    dir.write("d.idx", bytes);
    set_mtime(path("d.dic"), -3600);
    host.messages.clear();
    ASSERT_TRUE(open());
    EXPECT_EQ(1, builds());
    EXPECT_EQ(sjis("run|v|走る\r\n"), look("run"));
    addin::dict::close_dictionary(r.dic);
    EXPECT_TRUE(full == dir.read("d.idx"));
  }
}

TEST_F(OpenTest, DictionaryCutAtEveryLengthNeverReadsPastIt) {
  const std::string dic = sjis("apple 林檎\r\nrun v 走る\r\nlook+up\t調べる\r\n\x1A");
  dir.write("d.dic", dic);
  ASSERT_TRUE(open());
  addin::dict::close_dictionary(r.dic);
  const std::string index = dir.read("d.idx");
  for (size_t len = 0; len <= dic.size(); ++len) {
    const std::string cut = dic.substr(0, len);
    dir.write("d.dic", cut);
    set_mtime(path("d.dic"), -3600);
    ASSERT_TRUE(open()) << len;
    for (const char* word : {"apple", "run", "look+up", "miss"}) {
      const std::string got = look(word);
      if (got == "miss") continue;
      ASSERT_NE("end", got) << len << " " << word;
      const std::string meaning = got.substr(got.rfind('|') + 1);
      EXPECT_NE(std::string::npos, cut.find(meaning.substr(0, meaning.find('\r')))) << len << " " << word;
    }
    addin::dict::close_dictionary(r.dic);
    ASSERT_TRUE(index == dir.read("d.idx")) << len;  // current: never rebuilt
  }
}

}  // namespace
