// Opening a dictionary: names, part mode, the index checks, the chain,
// and files cut at every length.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "addin/dict/index_format.h"
#include "addin/dict/index_place.h"
#include "tests/addin_dict/dict_fixture.h"

namespace {

using dict_test::hand_index;
using testing_support::set_mtime;
using testing_support::sjis;

// Opens dictionaries against real files in a scratch directory. Tests write a dictionary, in some
// cases with an index made by hand or damaged, call open(), and judge the outcome by the messages
// the host recorded, the bytes left on disk and what look() finds. The prompt below stands for one
// index build, so host.messages is cleared before an open whose builds or messages are to be
// judged alone. After a successful open, r.dic is closed before the next one.
const char kHitAnyKey[] = "msg0 Now formatting indexfile. Hit any key and just a moment !";

class OpenTest : public dict_test::DictTest {
 protected:
  // Dictionary 1 is "d" from the start, so a test only has to write d.dic; the index beside it is
  // d.idx.
  OpenTest() { name(1, "d"); }
  // Counts the key prompts since host.messages was last cleared. The whole text is compared, mode
  // prefix included, so progress lines of a build do not add to the number.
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
  // The count takes in the final, empty read, so the single record "a x" gives 2. No build ran on
  // this open to compute it.
  EXPECT_EQ(2u, r.dic.WordSize);
  EXPECT_EQ(3989u, r.dic.ModSize);
  EXPECT_TRUE(built == dir.read("d.idx"));
}

TEST_F(OpenTest, ForeignIndexIsLeftUntouchedAndNamed) {
  dir.write("d.dic", "a x\r\n");
  const std::string valid = hand_index(2, 3989, {});
  // In turn: a file shorter than the five-byte mark, the mark in lower case, a wrong fifth byte, a
  // wrong first byte, and plain text. Three of them carry the rest of a valid index, so the mark
  // alone has to decide.
  const std::string cases[] = {"MIRK", "mirka " + valid.substr(6), "MIRKB" + valid.substr(5), "XIRKA" + valid.substr(5),
                               "Hello, world\r\n"};
  for (const std::string& bytes : cases) {
    write_index("d", bytes);
    host.messages.clear();
    EXPECT_FALSE(open()) << bytes.substr(0, 8);
    ASSERT_EQ(1u, msgs().size());
    EXPECT_EQ(0u, msgs()[0].rfind("msg0 Not <MIRKA>IndexFile ! (", 0)) << msgs()[0];
    EXPECT_TRUE(msgs()[0].ends_with("/d.idx: not an index)")) << msgs()[0];
    // A refused file may belong to something else, so not one byte of it may change.
    EXPECT_TRUE(bytes == dir.read("d.idx"));
  }
  // Only five bytes are compared.
  write_index("d", "MIRKAX" + valid.substr(6));
  host.messages.clear();
  EXPECT_TRUE(open());
  EXPECT_EQ(0, builds());
}

// What a lost write leaves is rebuilt, with a notice naming it.
TEST_F(OpenTest, EmptyOrZeroFilledIndexIsRebuiltWithANotice) {
  dir.write("d.dic", "a x\r\n");
  // 31,929 bytes is the full size of an index with 3,989 slots: 16 + 8 * 3989 + 1. Three zero
  // bytes are too short for the mark, yet they are rebuilt, while the equally short "MIRK" is
  // refused as foreign: the zeros decide, not the length.
  const struct {
    std::string bytes;
    const char* why;
  } cases[] = {{"", "empty"}, {std::string(31929, '\0'), "zero bytes only"}, {std::string(3, '\0'), "zero bytes only"}};
  for (const auto& c : cases) {
    write_index("d", c.bytes);
    host.messages.clear();
    ASSERT_TRUE(open()) << c.why;
    EXPECT_EQ(0u, notices().front().rfind("msg0 Index file is broken ! Building it again. (", 0)) << notices().front();
    EXPECT_TRUE(notices().front().ends_with("/d.idx: " + std::string(c.why) + ")")) << notices().front();
    EXPECT_EQ(1, builds());
    EXPECT_EQ("a||x\r\n", look("a"));
    addin::dict::close_dictionary(r.dic);
  }
}

// An index is current only for the very file it was built from: times
// alone would take each of these for the indexed text, and every word of
// the new one would be missing until the dictionary changed again.
TEST_F(OpenTest, AnIndexOfAnotherTextIsRebuiltWhateverTheTimesSay) {
  using testing_support::ScratchDir;
  struct Case {
    const char* name;
    bool in_cache;  // the directory is a package's: the index goes to the cache
    // A plain function pointer takes only lambdas without captures, which is why the directory and
    // the text are handed in as arguments.
    void (*replace)(const ScratchDir& d, const std::string& text);
  };
  const Case cases[] = {
      {"replaced within the four seconds of the index's key", false,
       // Longer by a record: within one tick of the file system's clock a
       // rewrite of the same length shows no change.
       [](const ScratchDir& d, const std::string& text) { d.write("d.dic", text + "more z\r\n"); }},
      {"an older copy put in place as cp -p does", false,
       [](const ScratchDir& d, const std::string& text) {
         d.write("copy", text);
         // A day back makes the new dictionary older than the index built a moment ago, so a test
         // of "dictionary newer than index" would keep the old index.
         set_mtime(d.file("copy"), -86400);
         ASSERT_EQ(0, rename(d.file("copy").c_str(), d.file("d.dic").c_str()));
       }},
      {"a shared dictionary replaced by an older-dated file, its index in the cache", true,
       [](const ScratchDir& d, const std::string& text) {
         d.write("new", text);
         set_mtime(d.file("new"), -30 * 86400);
         ASSERT_EQ(0, rename(d.file("new").c_str(), d.file("d.dic").c_str()));
       }},
      {"edited in place after the clock stepped back an hour (New York's fall)", false,
       [](const ScratchDir& d, const std::string& text) {
         d.write("d.dic", text);
         set_mtime(d.file("d.dic"), -3600);
       }},
  };
  const char* tz = std::getenv("TZ");
  // Copied at once, because the setenv below may invalidate the string getenv returned. The
  // pointer itself is used later only to tell an unset TZ from an empty one.
  const std::string saved_tz = tz ? tz : "";
  setenv("TZ", "America/New_York", 1);
  tzset();
  setenv("XDG_CACHE_HOME", path("cache").c_str(), 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cache and the mark are cleared so that in_cache alone decides where this case's index
    // goes. A d.idx of an earlier case may remain, so the first open is judged by what it finds,
    // not by its number of builds.
    std::filesystem::remove_all(path("cache"));
    std::filesystem::remove(path(addin::dict::kInstalledMark));
    if (c.in_cache) dir.write(addin::dict::kInstalledMark, "");
    std::string text, renamed;  // of the same length
    for (int i = 0; i < 200; ++i) {
      text += "old" + std::to_string(i) + " x\r\n";
      renamed += "new" + std::to_string(i) + " x\r\n";
    }
    dir.write("d.dic", text);
    ASSERT_TRUE(open());
    // Shows that the case really runs with the index in the intended place; otherwise the cache
    // case could pass while using d.idx.
    EXPECT_EQ(c.in_cache, std::string(r.dic.f_inx.data()).find("/cache/mirka/d-") != std::string::npos);
    EXPECT_EQ("old7||x\r\n", look("old7"));
    addin::dict::close_dictionary(r.dic);

    c.replace(dir, renamed);
    host.messages.clear();
    ASSERT_TRUE(open());
    EXPECT_EQ(1, builds());
    EXPECT_EQ("new7||x\r\n", look("new7"));
    // The old word has to be gone as well: finding new7 alone would not show that the index holds
    // only the new text.
    EXPECT_EQ("miss", look("old7"));
    addin::dict::close_dictionary(r.dic);
    // The new index must count as current on the next open, even where the dictionary's date still
    // lies in the past. Without this check, building on every start would pass too.
    host.messages.clear();
    ASSERT_TRUE(open());
    EXPECT_EQ(0, builds());
    addin::dict::close_dictionary(r.dic);
  }
  std::filesystem::remove(path(addin::dict::kInstalledMark));
  // The environment belongs to the whole process, so the cache path and the time zone are put back
  // for the tests that follow.
  unsetenv("XDG_CACHE_HOME");
  if (tz) {
    setenv("TZ", saved_tz.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

// Built once, with a notice that names the file and its date; current from
// then on, though the index stays older than the dictionary's date.
TEST_F(OpenTest, ADictionaryDatedInTheFutureIsBuiltOnceWithANotice) {
  dir.write("d.dic", "a x\r\n");
  set_mtime(path("d.dic"), 400 * 86400);
  ASSERT_TRUE(open());
  EXPECT_EQ(1, builds());
  ASSERT_FALSE(notices().empty());
  const std::string notice = notices().front();
  EXPECT_EQ(0u, notice.rfind("msg0 Dictionary is dated in the future ! (", 0)) << notice;
  // The date follows the path. Only the first two digits of the year are compared, as the rest
  // depends on the day of the run.
  EXPECT_NE(std::string::npos, notice.find("/d.dic: 20")) << notice;
  addin::dict::close_dictionary(r.dic);
  for (int run = 0; run < 3; ++run) {
    host.messages.clear();
    ASSERT_TRUE(open());
    EXPECT_TRUE(msgs().empty()) << msgs().front();
    EXPECT_EQ("a||x\r\n", look("a"));
    addin::dict::close_dictionary(r.dic);
  }
}

// Whoever can write the cache directory can put any index in place of the
// user's: one of another user, or one that others may write, is refused.
TEST_F(OpenTest, ACacheDirectoryThatOthersCanWriteIsRefused) {
  dir.write("d.dic", "a x\r\n");
  dir.write(addin::dict::kInstalledMark, "");  // the index goes to the cache
  setenv("XDG_CACHE_HOME", path("cache").c_str(), 1);
  ASSERT_EQ(0, mkdir(path("cache").c_str(), 0700));
  ASSERT_EQ(0, mkdir(path("cache/mirka").c_str(), 0700));
  const struct {
    mode_t mode;
    uid_t owner;
    const char* why;
  } cases[] = {{0777, geteuid(), "others may write it"},
               {0720, geteuid(), "others may write it"},
               {0700, geteuid() == 0 ? 65534u : geteuid(), "owned by another user"}};
  for (const auto& c : cases) {
    // The mode given to mkdir is reduced by the umask, whereas chmod sets exactly these bits.
    ASSERT_EQ(0, chmod(path("cache/mirka").c_str(), c.mode));
    if (c.owner != geteuid() && chown(path("cache/mirka").c_str(), c.owner, static_cast<gid_t>(-1)) != 0) continue;
    host.messages.clear();
    EXPECT_FALSE(open()) << c.why;
    ASSERT_EQ(1u, msgs().size());
    EXPECT_EQ(0u, msgs()[0].rfind("msg0 Cache dir can't use ! (", 0)) << msgs()[0];
    EXPECT_TRUE(msgs()[0].ends_with(std::string("mirka: ") + c.why + "; set XDG_CACHE_HOME)")) << msgs()[0];
    // The refusal has to come before any file is created there.
    EXPECT_TRUE(std::filesystem::is_empty(path("cache/mirka")));
  }
  // With owner and mode put right, the same directory is accepted, so the refusals came from those
  // two and not from the path.
  ASSERT_EQ(0, chown(path("cache/mirka").c_str(), geteuid(), static_cast<gid_t>(-1)));
  ASSERT_EQ(0, chmod(path("cache/mirka").c_str(), 0700));
  host.messages.clear();
  EXPECT_TRUE(open());
  EXPECT_EQ("a||x\r\n", look("a"));
  unsetenv("XDG_CACHE_HOME");
}

TEST_F(OpenTest, MissingDictionaryNamesItsNumberAndCreatesNothing) {
  name(3, "none");
  EXPECT_FALSE(open(3));
  ASSERT_EQ(1u, msgs().size());
  EXPECT_EQ(0u, msgs()[0].rfind("msg0 Dic_3 file can't open ! (", 0)) << msgs()[0];
  EXPECT_TRUE(msgs()[0].ends_with("none.dic: No such file or directory)")) << msgs()[0];
  // The dictionary has to be opened before anything is created, or a mistyped name would leave an
  // index behind.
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
  const struct {
    bool cache_made;  // a cache directory of the user's own that takes no file
    const char* said;
  } cases[] = {{false, "msg0 Cache dir can't use ! ("}, {true, "msg0 Index file can't create ! ("}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.said);
    std::filesystem::remove_all(path("cache"));
    dir.write("d.dic", "a x\r\n");
    // The child may run as another user, who needs to read and write the dictionary; otherwise the
    // run would stop there and never reach the index.
    ASSERT_EQ(0, chmod(path("d.dic").c_str(), 0666));
    if (c.cache_made) {
      ASSERT_TRUE(std::filesystem::create_directories(path("cache/mirka")));
      if (geteuid() == 0) {
        // The child runs as 65534 when the test is root. Were the directory not its own, it would
        // be refused for its owner, and the failure to create a file in it would not be reached.
        ASSERT_EQ(0, chown(path("cache/mirka").c_str(), 65534, 65534));
      }
      ASSERT_EQ(0, chmod(path("cache/mirka").c_str(), 0500));
      ASSERT_EQ(0, chmod(path("cache").c_str(), 0755));
    }
    // Without write permission no d.idx can be made here, nor a cache directory in the case that
    // has none. Search permission stays, so the child can still reach the files.
    ASSERT_EQ(0, chmod(dir.path().c_str(), 0555));
    // Giving up root cannot be undone, so it happens in a child; its change to the environment
    // ends with it too.
    const pid_t pid = fork();
    ASSERT_NE(-1, pid);
    if (pid == 0) {
      // The group goes first, since after setuid the process no longer has the right to change it.
      // Status 77 tells the parent to skip rather than fail.
      if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(77);
      if (access(path("d.dic").c_str(), R_OK | W_OK) != 0) _exit(77);  // no way in as nobody
      setenv("XDG_CACHE_HOME", path("cache").c_str(), 1);
      const bool opened = open();
      // _exit leaves without running destructors or exit handlers, so the child neither removes
      // the scratch directory nor reports test results of its own.
      _exit(!opened && msgs().size() == 1 && msgs()[0].rfind(c.said, 0) == 0 &&
                    msgs()[0].ends_with(": Permission denied; set XDG_CACHE_HOME)")
                ? 0
                : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // Put back before the assertions, because one that fails returns at once and would leave a
    // directory in which nothing can be deleted.
    chmod(dir.path().c_str(), 0700);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no unprivileged user can reach the scratch directory";
    EXPECT_EQ(0, WEXITSTATUS(status)) << "the run went on, or showed another message";
    EXPECT_FALSE(dir.exists("d.idx"));
    EXPECT_EQ("a x\r\n", dir.read("d.dic"));
  }
}

TEST_F(OpenTest, NameThatWouldNotFitIsRefusedNotCut) {
  // For a field of S bytes the prefix takes S - 9 and still has room for its NUL, but the whole
  // name needs S - 9 + 8 + 4 + 1 = S + 4.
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
    // Each entry gets the same digit, so differences between cases come from the dictionary's
    // number, the digit or the phrase flag, and not from which entry was read. That is how 5 and 7
    // are shown to have no part mode even with '1'.
    for (auto& p : r.cfg.StrPart) p = {c.digit, '\0'};
    r.cap.phrase = c.phrase;
    ASSERT_TRUE(open(c.dic));
    EXPECT_EQ(c.part, r.dic.Part) << c.dic << " " << c.digit;
    addin::dict::close_dictionary(r.dic);
  }
}

// With the name from the constructor, 1, 2, 4, 6 and 7 are named. 2 stops at the unnamed 3
// although 4 is named, so gaps are not skipped; 3 still leads to 4, so only the successor's own
// name counts.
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
    // next is compared only on success; on false the test asks nothing of its value.
    if (c.has) {
      EXPECT_EQ(c.next, next);
    }
  }
}

TEST(TimeStampKeyTest, LayoutAndOrder) {
  // 2024-03-09 07:05:58: year 44 (2c), seconds 58 / 4 = 14 (e).
  platform::dos::FileTime t{static_cast<uint16_t>((44 << 9) | (3 << 5) | 9),
                            static_cast<uint16_t>((7 << 11) | (5 << 5) | 29)};
  // The stored 29 counts units of two seconds, and halving it gives 14, so times within the same
  // four seconds share a key. Fields after the month are padded with a blank to two places, which
  // keeps text order equal to time order.
  EXPECT_STREQ("2c3 9 7 5 e", addin::dict::time_stamp_key(t).data());
  platform::dos::FileTime later = t;
  // October against March: written in decimal, its month would begin with '1' and sort below '3'.
  // One hexadecimal digit keeps the order.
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
    // Dated an hour back, the dictionary is older than the index, so a rebuild cannot be put down
    // to its being the newer file.
    set_mtime(path("d.dic"), -3600);
    host.messages.clear();
    const bool opened = open();
    // One to four bytes cannot hold the mark, so the file is refused as foreign. Length 0 counts
    // as empty, and from 5 on the mark is whole; both are rebuilt.
    if (len > 0 && len < 5) {
      EXPECT_FALSE(opened) << len;
      EXPECT_EQ(0u, msgs().back().rfind("msg0 Not <MIRKA>IndexFile ! (", 0)) << len;
      // A refused index stays as it was cut. Without the full one put back, the next truncate
      // would lengthen the file with zero bytes instead of cutting it. In the other lengths the
      // rebuild itself restores it.
      dir.write("d.idx", full);
      continue;
    }
    ASSERT_TRUE(opened) << len << " " << (msgs().empty() ? "" : msgs().back());
    ASSERT_EQ(1, builds()) << len;
    ASSERT_EQ(sjis("run|v|走る\r\n"), look("run")) << len;
    addin::dict::close_dictionary(r.dic);
    // The whole file is compared only at multiples of 997, 33 of the lengths; the last rebuild is
    // compared after the loop.
    if (len % 997 == 0) {
      ASSERT_TRUE(full == dir.read("d.idx")) << len;
    }
  }
  EXPECT_TRUE(full == dir.read("d.idx"));

  // A byte more than its count allows, or a count whose table the file cannot hold.
  std::string other_row = full;
  other_row[9] = '\x07';
  other_row[8] = '\xd0';  // 2000: M = 9,973
  // Both still begin with the mark, so they are rebuilt and not refused. The first is 31,930
  // bytes, one more than its 3,989 slots account for.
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
  // The index keeps the offsets of the whole text: 0, 12 and 24. Cut to 10 bytes, the dictionary
  // ends before the records of "run" and "look+up", and a lookup has to cope with offsets beyond
  // the end.
  for (size_t len = 0; len <= dic.size(); ++len) {
    const std::string cut = dic.substr(0, len);
    dir.write("d.dic", cut);
    stamp();  // an index that vouches for another text
    ASSERT_TRUE(open()) << len;
    for (const char* word : {"apple", "run", "look+up", "miss"}) {
      const std::string got = look(word);
      // A miss is right for a record that was cut away. "end" is not: a short dictionary must not
      // stop the run.
      if (got == "miss") continue;
      ASSERT_NE("end", got) << len << " " << word;
      // The meaning is what follows the last '|', without the line end that look() shows. It has
      // to occur in the cut text, so bytes from beyond the cut would be noticed.
      const std::string meaning = got.substr(got.rfind('|') + 1);
      EXPECT_NE(std::string::npos, cut.find(meaning.substr(0, meaning.find('\r')))) << len << " " << word;
    }
    addin::dict::close_dictionary(r.dic);
    ASSERT_TRUE(index == dir.read("d.idx")) << len;  // current: never rebuilt
  }
}

}  // namespace
