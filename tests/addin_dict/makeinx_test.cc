// Building an index: counts, bytes, progress messages, failures, and the
// build beside the final name.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <set>

#include "addin/dict/index_format.h"
#include "tests/addin_dict/dict_fixture.h"

namespace {

using dict_test::hand_index;
using testing_support::set_mtime;
using testing_support::sjis;

std::set<std::string> files_in(const std::string& dir) {
  std::set<std::string> out;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') out.insert(e->d_name);
    closedir(d);
  }
  return out;
}

uint32_t be32(const std::string& f, size_t at) {
  return addin::dict::get_be32(reinterpret_cast<const unsigned char*>(f.data() + at));
}

size_t used_slots(const std::string& idx) {
  size_t n = 0;
  for (size_t at = 16; at + 8 < idx.size(); at += 8)
    if (be32(idx, at) != 0 || be32(idx, at + 4) != 0) ++n;
  return n;
}

class MakeinxTest : public dict_test::DictTest {
 protected:
  MakeinxTest() { name(1, "d"); }
};

TEST_F(MakeinxTest, ThreeRecordsGiveTheBytesBuiltByHand) {
  dir.write("d.dic", sjis("a\tあ\r\nabc ABC\r\nlook+up  調べる\r\n"));
  ASSERT_TRUE(open());
  EXPECT_EQ(4u, r.dic.WordSize);
  EXPECT_EQ(3989u, r.dic.ModSize);
  // Hashes from the worked values: a 1876, abc 3348, look+up 697.
  const std::string expected = hand_index(4, 3989, {{1876, 1876, 0}, {3348, 3348, 6}, {697, 697, 15}});
  ASSERT_EQ(31929u, expected.size());
  EXPECT_TRUE(dir.read("d.idx") == expected);
  const std::vector<std::string> want = {
      "msg1 Now Counting Word.  NO.0  " + sjis("a\tあ\r\n"),
      "msg0 Now formatting indexfile. Hit any key and just a moment !",
      "msg1 Formatting indexfile.  No:     1/4    Hash:  1876 a",
      "msg1 Formatting indexfile.  No:     2/4    Hash:  3348 abc",
      "msg1 Formatting indexfile.  No:     3/4    Hash:   697 look+up",
  };
  EXPECT_EQ(want, msgs());
  EXPECT_EQ((std::set<std::string>{"d.dic", "d.idx", "d.ixs", "d.lck"}), files_in(dir.path()));
}

TEST_F(MakeinxTest, WordCountsAndRecords) {
  struct Case {
    const char* dic;
    uint32_t count;
    size_t slots;
  } cases[] = {
      {"a x\r\nb y\r\nc z\r\n", 4, 3},
      {"a x\r\nb y\r\nc z\r\n\x1A", 4, 3},  // the mark is no record
      {"", 1, 0},
      {"a x\r\nb y", 2, 2},       // unterminated last record
      {"a x\nb\n\nc z\n", 5, 2},  // LF alone: headword-only and empty lines
      {"a x\r\nb\r\n\r\nc z\r\n", 5, 2},
      {"lonely", 1, 0},  // no separator before the end
      {"a/b x\r\n", 2, 1},
  };
  for (const Case& c : cases) {
    dir.write("d.dic", c.dic);
    unlink(path("d.idx").c_str());
    ASSERT_TRUE(open()) << c.dic;
    EXPECT_EQ(c.count, r.dic.WordSize) << c.dic;
    EXPECT_EQ(c.slots, used_slots(dir.read("d.idx"))) << c.dic;
    addin::dict::close_dictionary(r.dic);
  }
}

TEST_F(MakeinxTest, SkippedLinesAreNotNumberedAndLeadingBlankIsTheEmptyHeadword) {
  dir.write("d.dic", "a x\r\nb\r\n\n z\r\n");
  ASSERT_TRUE(open());
  const auto m = msgs();
  ASSERT_EQ(4u, m.size());
  EXPECT_EQ("msg1 Formatting indexfile.  No:     1/5    Hash:  1876 a", m[2]);
  EXPECT_EQ("msg1 Formatting indexfile.  No:     2/5    Hash:  2145 ", m[3]);
}

TEST_F(MakeinxTest, CountMessagesEvery1000LinesBoundedToWholeCharacters) {
  std::string long_meaning;
  for (int i = 0; i < 600; ++i) long_meaning += "あ";
  std::string dic = std::string("xxxxx ").append(sjis(long_meaning)).append("\r\n");
  for (int i = 1; i < 2000; ++i) dic.append("w").append(std::to_string(i)).append(" m\r\n");
  dir.write("d.dic", dic);
  ASSERT_TRUE(open());
  EXPECT_EQ(2001u, r.dic.WordSize);
  EXPECT_EQ(9973u, r.dic.ModSize);
  EXPECT_EQ(79801u, dir.read("d.idx").size());
  std::vector<std::string> counting;
  for (const auto& m : msgs())
    if (m.rfind("msg1 Now Counting", 0) == 0) counting.push_back(m);
  ASSERT_EQ(3u, counting.size());
  EXPECT_LE(counting[0].size() - 5, 309u);
  EXPECT_EQ(0u, (counting[0].size() - 5 - std::string("Now Counting Word.  NO.0  xxxxx ").size()) % 2);
  EXPECT_EQ("msg1 Now Counting Word.  NO.1000  w1000 m\r\n", counting[1]);
  EXPECT_EQ("msg1 Now Counting Word.  NO.2000  ", counting[2]);  // the final, empty read
}

TEST_F(MakeinxTest, HeadwordOf239IsIndexedAnd240EndsTheBuildLeavingNoIndex) {
  dir.write("d.dic", std::string(239, 'h') + " x\r\n");
  ASSERT_TRUE(open());
  EXPECT_EQ(1u, used_slots(dir.read("d.idx")));
  addin::dict::close_dictionary(r.dic);

  dir.write("d.dic", std::string("a x\r\n").append(240, 'h').append(" x\r\n"));
  set_mtime(path("d.dic"), 60);  // newer than the index: rebuilt
  EXPECT_FALSE(open());
  // The line and the first bytes of its headword, to the message line's
  // width, then "…".
  const std::string said =
      "msg0 Word size is too long ! (Format & Register) line 2: " + std::string(24, 'h') + "\x81\x63";
  EXPECT_EQ(said, msgs().back());
  EXPECT_EQ((std::set<std::string>{"d.dic", "d.lck"}), files_in(dir.path()));
  // The next start builds again and shows the failure again.
  host.messages.clear();
  EXPECT_FALSE(open());
  EXPECT_EQ(said, msgs().back());
}

// A build that fails removes the outdated index it found, never the one
// another run put in place while this one waited for the user.
TEST_F(MakeinxTest, AFailedBuildLeavesTheIndexAnotherRunMade) {
  dir.write("d.dic", "a x\r\n");
  ASSERT_TRUE(open());
  addin::dict::close_dictionary(r.dic);
  dir.write("d.dic", std::string("a x\r\n").append(240, 'h').append(" x\r\n"));
  const std::string theirs = hand_index(2, 3989, {{1876, 1876, 0}});
  host.on_message = [&](const std::string& m) {
    if (m.rfind("msg0 Now formatting", 0) != 0) return;
    dir.write("theirs", theirs);
    ASSERT_EQ(0, rename(path("theirs").c_str(), path("d.idx").c_str()));
  };
  EXPECT_FALSE(open());
  EXPECT_EQ(0u, msgs().back().rfind("msg0 Word size is too long !", 0)) << msgs().back();
  EXPECT_TRUE(theirs == dir.read("d.idx"));
}

TEST_F(MakeinxTest, RebuildGoesBesideTheOldIndexAndIsRenamedOverIt) {
  dir.write("d.dic", "a x\r\n");
  const std::string old = hand_index(7, 3989, {{5, 5, 99}});
  dir.write("d.idx", old);
  ASSERT_EQ(0, link(path("d.idx").c_str(), path("old").c_str()));
  set_mtime(path("d.idx"), -3600);
  ASSERT_TRUE(open());
  EXPECT_EQ(2u, r.dic.WordSize);
  EXPECT_TRUE(dir.read("old") == old);  // the old file was never written to
  EXPECT_EQ(hand_index(2, 3989, {{1876, 1876, 0}}), dir.read("d.idx"));
  EXPECT_EQ((std::set<std::string>{"d.dic", "d.idx", "d.ixs", "d.lck", "old"}), files_in(dir.path()));
}

TEST_F(MakeinxTest, IndexThatCannotBeWrittenIsRemoved) {
  dir.write("d.dic", "a x\r\n");
  dir.write("d.idx", hand_index(2, 3989, {}));
  set_mtime(path("d.idx"), -3600);
  struct rlimit before;
  getrlimit(RLIMIT_FSIZE, &before);
  const auto old_handler = signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = before;
  small.rlim_cur = 20000;  // below the 31,929 bytes of the index
  setrlimit(RLIMIT_FSIZE, &small);
  const bool opened = open();
  setrlimit(RLIMIT_FSIZE, &before);
  signal(SIGXFSZ, old_handler);
  EXPECT_FALSE(opened);
  EXPECT_EQ("msg0 Index file can't write !", msgs().back());
  EXPECT_EQ((std::set<std::string>{"d.dic", "d.lck"}), files_in(dir.path()));
}

TEST_F(MakeinxTest, TooManyWordsLeavesTheHeaderSoTheNextStartStopsAtOnce) {
  dir.write("d.dic", std::string(499999, '\n'));  // 500,000 reads
  EXPECT_FALSE(open());
  EXPECT_EQ("msg0 Filesize is too big! ", msgs().back());
  EXPECT_EQ(std::string("MIRKA \x00\x07\xA1\x20", 10), dir.read("d.idx"));
  host.messages.clear();
  EXPECT_FALSE(open());
  EXPECT_EQ(std::vector<std::string>{"msg0 Filesize is too big! "}, msgs());
}

// Slot by slot along the probe, as stored tables were made.
std::string reference_index(const std::vector<std::pair<std::string, uint32_t>>& records, uint32_t count, uint32_t m) {
  std::string f = hand_index(count, m, {});
  for (const auto& [word, offset] : records) {
    addin::Word conv{};
    addin::dict::StrConv(word.c_str(), conv);
    const uint32_t h = addin::dict::hash(conv, static_cast<int>(word.size()), m);
    for (uint32_t step = 0; step < m; ++step) {
      const uint32_t k = (h + step) % m;
      const size_t at = 16 + 8 * size_t{k};
      if (be32(f, at) != 0 || be32(f, at + 4) != 0) continue;
      for (int i = 0; i < 4; ++i) {
        f[at + i] = static_cast<char>(h >> (24 - 8 * i));
        f[at + 4 + i] = static_cast<char>(offset >> (24 - 8 * i));
      }
      break;
    }
  }
  return f;
}

TEST_F(MakeinxTest, ClustersWrapsAndHashZeroMatchTheSlotBySlotBytes) {
  std::mt19937 rng(7);
  std::vector<std::string> words = {"@"};  // hash 0 on the first line
  for (int i = 0; i < 1900; ++i) {
    std::string w;
    const int len = 1 + static_cast<int>(rng() % 9);
    for (int k = 0; k < len; ++k) w += static_cast<char>('a' + rng() % 26);
    words.push_back(w);
  }
  // A headword whose probe starts at the last slot, many times: the
  // probe wraps to slot 0. And "@" again, now at a non-zero offset.
  std::string last;
  for (char a = 'A'; a <= 'z' && last.empty(); ++a)
    for (char b = 'A'; b <= 'z' && last.empty(); ++b) {
      const std::string w{a, b};
      addin::Word conv{};
      addin::dict::StrConv(w.c_str(), conv);
      if (addin::dict::hash(conv, 2, 3989) >= 3985) last = w;
    }
  ASSERT_FALSE(last.empty());
  for (int i = 0; i < 20; ++i) words.push_back(last);
  words.push_back("@");
  std::string dic;
  std::vector<std::pair<std::string, uint32_t>> records;
  for (const auto& w : words) {
    records.emplace_back(w, static_cast<uint32_t>(dic.size()));
    dic += w + " m\r\n";
  }
  dir.write("d.dic", dic);
  ASSERT_TRUE(open());
  ASSERT_EQ(3989u, r.dic.ModSize);
  EXPECT_TRUE(dir.read("d.idx") == reference_index(records, r.dic.WordSize, 3989));
}

}  // namespace

// A line longer than a read comes in pieces, and only its first piece, the
// meaning cut at the read limit, is a record. A further piece without a
// blank once ended every build with "Word size is too long"; one with a
// blank was filed under a garbage headword.
TEST_F(MakeinxTest, FurtherPiecesOfAnOverLongLineAreNoRecords) {
  std::string jp;
  for (int k = 0; k < 920; ++k) jp += "\x82\xa0";
  const std::string no_blank = "long " + jp + "\r\n";
  const std::string with_blank = "wide " + std::string(1594, 'x') + "zzz qqq\r\n";
  dir.write("d.dic", "a x\r\n" + no_blank + with_blank + "b y\r\n");
  ASSERT_TRUE(open());
  EXPECT_EQ(4u, used_slots(dir.read("d.idx")));
  EXPECT_EQ("miss", look("zzz"));
  EXPECT_EQ("long||" + jp.substr(0, 1594), look("long"));
  EXPECT_EQ("b||y\r\n", look("b"));
}

namespace {

// Another open of the dictionary's lock file, as another run has it.
struct OtherRun {
  int fd;
  explicit OtherRun(const std::string& lock) : fd(::open(lock.c_str(), O_RDWR | O_CREAT, 0644)) {}
  ~OtherRun() { ::close(fd); }
  bool can_lock() const {
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return false;
    ::flock(fd, LOCK_UN);
    return true;
  }
};

// While "Hit any key" waits for the user, another run on the dictionary
// can take its lock.
TEST_F(MakeinxTest, NoLockIsHeldWhileTheUserIsWaitedFor) {
  dir.write("d.dic", "a x\r\nb y\r\n");
  OtherRun other(path("d.lck"));
  int asked = 0, free_then = 0;
  host.on_message = [&](const std::string& m) {
    if (m != "msg0 Now formatting indexfile. Hit any key and just a moment !") return;
    ++asked;
    free_then += other.can_lock();
  };
  ASSERT_TRUE(open());
  EXPECT_EQ(1, asked);
  EXPECT_EQ(1, free_then);
  EXPECT_EQ("b||y\r\n", look("b"));
}

// A record another run appended while the user was waited for is in the
// index: the dictionary is counted again, without asking again.
TEST_F(MakeinxTest, ARecordAppendedDuringTheWaitIsIndexed) {
  dir.write("d.dic", "a x\r\n");
  host.on_message = [&](const std::string& m) {
    if (m.rfind("msg0 Now formatting", 0) == 0) dir.write("d.dic", "a x\r\nc z\r\n");
  };
  ASSERT_TRUE(open());
  int asked = 0;
  for (const std::string& m : msgs()) asked += m.rfind("msg0 Now formatting", 0) == 0;
  EXPECT_EQ(1, asked);
  EXPECT_EQ("c||z\r\n", look("c"));
}

// A dictionary that another program renames a new file over while the
// build reads the old one: the old text's index never takes the name, the
// new file is read and indexed instead.
TEST_F(MakeinxTest, ADictionaryReplacedWhileItIsBuiltIsBuiltAgainFromTheNewFile) {
  const struct {
    const char* when;  // the message at which the new file is renamed over d.dic
  } cases[] = {{"msg0 Now formatting"}, {"msg1 Formatting indexfile."}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.when);
    ::unlink(path("d.idx").c_str());
    dir.write("d.dic", "old x\r\n");
    bool replaced = false;
    host.messages.clear();
    host.on_message = [&](const std::string& m) {
      if (replaced || m.rfind(c.when, 0) != 0) return;
      replaced = true;
      dir.write("new", "new y\r\n");
      ASSERT_EQ(0, rename(path("new").c_str(), path("d.dic").c_str()));
    };
    ASSERT_TRUE(open());
    EXPECT_TRUE(replaced);
    EXPECT_EQ("new||y\r\n", look("new"));
    EXPECT_EQ("miss", look("old"));
    addin::dict::close_dictionary(r.dic);
    host.on_message = nullptr;
    host.messages.clear();
    ASSERT_TRUE(open());
    EXPECT_TRUE(notices().empty()) << notices().front();  // current: not built again
    addin::dict::close_dictionary(r.dic);
  }
}

int g_held_fd = -1;
bool g_released_by_alarm = false;
void release_held_lock(int) {
  ::flock(g_held_fd, LOCK_UN);
  g_released_by_alarm = true;
}

// A run that must wait for another run's lock says so on the message line
// (mode 1) and goes on once it is free. Here the other run lets go when
// the message appears; without the message only an alarm would.
TEST_F(MakeinxTest, ARunThatWaitsForTheLockSaysSo) {
  dir.write("d.dic", "a x\r\n");
  OtherRun other(path("d.lck"));
  ASSERT_EQ(0, ::flock(other.fd, LOCK_EX));
  g_held_fd = other.fd;
  g_released_by_alarm = false;
  host.on_message = [&](const std::string& m) {
    if (m == "msg1 Another MIRKA is using the dictionary. Waiting for it ...") ::flock(other.fd, LOCK_UN);
  };
  struct sigaction sa {};
  sa.sa_handler = release_held_lock;
  ::sigaction(SIGALRM, &sa, nullptr);
  ::alarm(2);
  const bool opened = open();
  ::alarm(0);
  ::signal(SIGALRM, SIG_DFL);
  EXPECT_TRUE(opened);
  EXPECT_FALSE(g_released_by_alarm);
  EXPECT_EQ("msg1 Another MIRKA is using the dictionary. Waiting for it ...", msgs().front());
}

}  // namespace

namespace {

// A dictionary that would be read wrongly gets one notice naming it and
// what was found, and the build goes on: line ends of CR alone, and more
// than a few headwords that are not Shift-JIS (here UTF-8 ones).
TEST_F(MakeinxTest, AFileThatWouldBeReadWronglyGetsOneNotice) {
  const std::string utf8_words = "\xe3\x81\x82 a\r\n\xe3\x81\x84 i\r\n\xe3\x81\x86 u\r\n\xe3\x81\x88 e\r\n";
  const struct {
    const char* what;
    std::string text, notice;  // notice: the end of the message, empty for none
  } cases[] = {
      {"CR alone", "a x\rb y\rc z\r", "d.dic: line ends of CR alone)"},
      {"four UTF-8 headwords", "a x\r\n" + utf8_words, "d.dic: 4 headwords not in Shift-JIS)"},
      {"three are a few", "a x\r\n" + utf8_words.substr(0, 21), ""},
      {"Shift-JIS", sjis("あ a\r\n走る run\r\n") + "\xb1\xb2 kana\r\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    dir.write("d.dic", c.text);
    std::remove(path("d.idx").c_str());
    host.messages.clear();
    ASSERT_TRUE(open());
    std::vector<std::string> told;
    for (const std::string& m : msgs())
      if (m.rfind("msg0 Check the dictionary ! (", 0) == 0) told.push_back(m);
    if (c.notice.empty()) {
      EXPECT_TRUE(told.empty()) << told.front();
    } else {
      ASSERT_EQ(1u, told.size());
      EXPECT_TRUE(told[0].ends_with(c.notice)) << told[0];
      EXPECT_LE(told[0].size() - 5, 78u);
    }
    EXPECT_TRUE(dir.exists("d.idx"));  // the build went on
    addin::dict::close_dictionary(r.dic);
  }
}

}  // namespace
