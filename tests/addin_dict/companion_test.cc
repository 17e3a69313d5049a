// The companion answers every probe as the index itself would: the same
// hit or miss and the same notices, over collisions, the wrap, hash 0 and
// a full table. One that does not describe its index and dictionary as
// they are is never used, and the next open makes it anew.
#include "addin/dict/companion.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "addin/dict/index_format.h"
#include "tests/addin_dict/dict_fixture.h"

namespace {

using dict_test::hand_index;
using dict_test::SlotEntry;
using testing_support::set_mtime;

constexpr uint32_t kSmall = 9973;  // the smallest table with a companion
constexpr uint32_t kCount = 3000;  // a count that gives it

uint32_t hash_of(const std::string& word, uint32_t m) {
  addin::Word conv{};
  addin::dict::StrConv(word.c_str(), conv);
  return addin::dict::hash(conv, static_cast<int>(word.size()), m);
}

struct Answer {
  std::string result;
  std::vector<std::string> notices;
  int seek_no = 0;
  bool operator==(const Answer&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Answer& a) {
  os << a.result << " SeekNo " << a.seek_no;
  for (const auto& n : a.notices) os << " [" << n << "]";
  return os;
}

// Records enough for a table with a companion, of words no test looks up.
std::string filler() {
  std::string t;
  for (int i = 0; i < 2100; ++i) t += "zz" + std::to_string(10000 + i) + " x\r\n";
  return t;
}

// Three-letter words of the letters a lookup accepts, in a fixed order.
std::vector<std::string> words3() {
  std::vector<std::string> out;
  for (char a = 'a'; a <= 'z'; ++a)
    for (char b = 'a'; b <= 'z'; ++b)
      for (char c = 'a'; c <= 'z'; ++c) out.push_back(std::string{a, b, c});
  return out;
}

class CompanionTest : public dict_test::DictTest {
 public:
  // The cases below change the files through these.
  using DictTest::dir;
  using DictTest::name;
  using DictTest::open;
  using DictTest::path;
  using DictTest::r;
  using DictTest::stamp;

  CompanionTest() { name(1, "d"); }

  Answer ask(const std::string& word) {
    host.messages.clear();
    Answer a{look(word), {}, 0};
    a.notices = msgs();
    a.seek_no = r.dic.SeekNo;
    return a;
  }
  Answer without(const std::string& word) {
    platform::files::File kept = std::move(r.dic.companion);
    Answer a = ask(word);
    r.dic.companion = std::move(kept);
    return a;
  }
  // Every word with the companion and without, in the order given.
  void expect_same(const std::vector<std::string>& words) {
    ASSERT_TRUE(r.dic.companion.is_open());
    for (const std::string& w : words) {
      const Answer plain = without(w);
      EXPECT_EQ(plain, ask(w)) << w;
      wraps += plain.seek_no;
      if (plain.result == "end") {
        ASSERT_TRUE(open());
      }
    }
  }
  std::string companion() const { return dir.read("d.ixc"); }
  int wraps = 0;  // answers that went past the last slot
};

// A dictionary of 3,000 words in a table of 9,973 slots: long clusters,
// one of them over the last slot into slot 0, and a hash-0 word on the
// first line. Every word, and as many missing ones, in three orders, from
// the companion of the build and from one made from the files on disk.
TEST_F(CompanionTest, AnswersAsTheIndexDoesOverManyWordsAndOrders) {
  const std::vector<std::string> all = words3();
  std::string zero, text;
  for (const std::string& w : all)
    if (hash_of(w, kSmall) == 0) zero = w;
  ASSERT_FALSE(zero.empty());
  text = zero + " first\r\n";
  std::vector<std::string> in, out;
  std::mt19937 rng(7);
  for (const std::string& w : all) {
    if (w == zero) continue;
    const uint32_t h = hash_of(w, kSmall);
    const bool near_end = h > kSmall - 40;
    if ((near_end || rng() % 5 == 0) && in.size() < 3000) {
      in.push_back(w);
      text += w + " m" + w + "\r\n";
    } else if (out.size() < 3000) {
      out.push_back(w);
    }
  }
  dir.write("d.dic", text);
  ASSERT_TRUE(open());
  std::vector<std::string> words = in;
  words.insert(words.end(), out.begin(), out.end());
  words.push_back(zero);
  words.push_back("@");

  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "companion of the build" : "companion made from the files");
    expect_same(words);
    std::reverse(words.begin(), words.end());
    expect_same(words);
    std::shuffle(words.begin(), words.end(), rng);
    expect_same(words);
    // The wrap was met, and hash 0 found on the first line.
    EXPECT_GT(wraps, 0);
    EXPECT_EQ(zero + "||first\r\n", ask(zero).result);
    addin::dict::close_dictionary(r.dic);
    ASSERT_EQ(0, unlink(path("d.ixc").c_str()));
    ASSERT_TRUE(open());
  }
}

// Tables made by hand: a cluster over the wrap with a hash-0 slot in it,
// a slot whose hash the probe never reaches, an offset past the text, and
// a full table, where a miss ends with the unusual-index notice.
TEST_F(CompanionTest, AnswersAsTheIndexDoesOnTablesMadeByHand) {
  const std::vector<std::string> all = words3();
  auto word_at = [&](uint32_t lo, uint32_t hi) {
    for (const std::string& w3 : all)
      for (char d = 'a'; d <= 'z'; ++d) {
        const std::string w = w3 + d;
        if (hash_of(w, kSmall) >= lo && hash_of(w, kSmall) < hi) return w;
      }
    return std::string();
  };
  const std::string late = word_at(kSmall - 4, kSmall), zero = word_at(0, 1), past = word_at(10, 11);
  ASSERT_FALSE(late.empty() || zero.empty() || past.empty());
  std::string text = "@ first\r\nfiller x\r\n";
  const uint32_t at_late = static_cast<uint32_t>(text.size());
  text += late + " wrapped\r\n";
  const uint32_t at_zero = static_cast<uint32_t>(text.size());
  text += zero + " nothing\r\n";

  std::vector<SlotEntry> slots;
  for (uint32_t k = kSmall - 9; k < kSmall; ++k) slots.push_back({k, 1 + k % 3, 9});
  for (uint32_t k = 0; k < 6; ++k) slots.push_back({k, 1 + k % 3, 9});
  slots.push_back({2, hash_of(late, kSmall), at_late});
  slots.push_back({4, 0, at_zero});
  slots.push_back({20, hash_of(past, kSmall), 999999});  // beyond the free slot 6 and the text
  dir.write("d.dic", text);
  write_index("d", hand_index(kCount, kSmall, slots));
  ASSERT_TRUE(open());
  std::vector<std::string> words = {late, zero, past, "@", "filler"};
  for (const std::string& w3 : all)
    for (char d = 'a'; d <= 'z'; d += 5) {
      const std::string w = w3 + d;
      if (hash_of(w, kSmall) >= kSmall - 11 || hash_of(w, kSmall) < 8) words.push_back(w);
    }
  expect_same(words);

  // Every slot taken: a miss runs round the whole table.
  addin::dict::close_dictionary(r.dic);
  std::vector<SlotEntry> full;
  for (uint32_t k = 0; k < kSmall; ++k) full.push_back({k, (k * 7) % kSmall, 9});
  write_index("d", hand_index(kCount, kSmall, full));
  ASSERT_TRUE(open());
  const Answer miss = without("qqq");
  EXPECT_EQ("end", miss.result);
  ASSERT_EQ(2u, miss.notices.size());
  EXPECT_EQ("msg0 Now Researching Index file from Hed !", miss.notices[0]);
  EXPECT_EQ(0u, miss.notices[1].rfind("msg0 Index file is unnusual !", 0)) << miss.notices[1];
  ASSERT_TRUE(open());
  EXPECT_EQ(miss, ask("qqq"));
}

// Each way a companion can fail to describe its files: detected, the
// answer is the index's own, and the open makes the companion anew.
TEST_F(CompanionTest, ACompanionThatDoesNotDescribeItsFilesIsRebuilt) {
  struct Case {
    std::string name;
    // Changes the files after a build; returns a word whose answer shows it.
    std::string (*spoil)(CompanionTest&);
  };
  const Case cases[] = {
      {"stale: a record and its slot filed by another program",
       [](CompanionTest& t) {
         const std::string old = t.companion();
         const std::string text = t.dir.read("d.dic");
         t.dir.write("d.dic", text + "kiwi fruit\r\n");
         const uint32_t h = hash_of("kiwi", kSmall);
         const int fd = ::open(t.path("d.idx").c_str(), O_RDWR);
         unsigned char slot[8];
         uint32_t k = h;
         for (;; k = (k + 1) % kSmall) {
           EXPECT_EQ(8, pread(fd, slot, 8, static_cast<off_t>(addin::dict::slot_offset(k))));
           if (addin::dict::get_be32(slot) == 0 && addin::dict::get_be32(slot + 4) == 0) break;
         }
         addin::dict::put_be32(slot, h);
         addin::dict::put_be32(slot + 4, static_cast<uint32_t>(text.size()));
         EXPECT_EQ(8, pwrite(fd, slot, 8, static_cast<off_t>(addin::dict::slot_offset(k))));
         ::close(fd);
         t.stamp();  // the index stays current
         t.dir.write("d.ixc", old);
         return std::string("kiwi");
       }},
      {"from another index",
       [](CompanionTest& t) {
         t.dir.write("e.dic", "kiwi fruit\r\napple a\r\n" + filler());
         t.name(1, "e");
         EXPECT_TRUE(t.open());
         addin::dict::close_dictionary(t.r.dic);
         t.name(1, "d");
         t.dir.write("d.ixc", t.dir.read("e.ixc"));
         return std::string("pear");
       }},
      {"cut",
       [](CompanionTest& t) {
         EXPECT_EQ(0, truncate(t.path("d.ixc").c_str(), 1000));
         return std::string("pear");
       }},
      {"its index rebuilt",
       [](CompanionTest& t) {
         const std::string old = t.companion();
         t.dir.write("d.dic", t.dir.read("d.dic") + "kiwi fruit\r\n");
         set_mtime(t.path("d.idx"), -3600);
         EXPECT_TRUE(t.open());  // the dictionary is newer: a build
         addin::dict::close_dictionary(t.r.dic);
         t.dir.write("d.ixc", old);
         return std::string("kiwi");
       }},
      {"not a companion",
       [](CompanionTest& t) {
         t.dir.write("d.ixc", std::string(1048720, 'x'));
         return std::string("pear");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir.write("d.dic", "apple a\r\npear p\r\nplum q\r\n" + filler());
    ::unlink(path("d.idx").c_str());
    ::unlink(path("d.ixc").c_str());
    name(1, "d");
    ASSERT_TRUE(open());
    addin::dict::close_dictionary(r.dic);
    const std::string word = c.spoil(*this);
    struct stat before;
    ASSERT_EQ(0, stat(path("d.ixc").c_str(), &before));

    ASSERT_TRUE(open());
    EXPECT_TRUE(r.dic.companion.is_open());
    struct stat after;
    ASSERT_EQ(0, stat(path("d.ixc").c_str(), &after));
    EXPECT_NE(before.st_ino, after.st_ino) << "not made anew";
    EXPECT_EQ(without(word), ask(word));
    EXPECT_NE("miss", ask(word).result);
    expect_same({"apple", "pear", "plum", "kiwi", "none"});
    addin::dict::close_dictionary(r.dic);
  }
}

// Every byte a lookup reads of the companion is checked: a flip of any
// byte of the header, of a word's probe or of its entries is seen, the
// word is found all the same, and the companion is made anew.
TEST_F(CompanionTest, AByteFlippedAnywhereALookupReadsIsSeenAndMadeGood) {
  dir.write("d.dic", "apple a\r\npear p\r\nplum q\r\n" + filler() + "kiwi k\r\n");
  ASSERT_TRUE(open());
  addin::dict::close_dictionary(r.dic);
  ::unlink(path("d.ixc").c_str());
  ASSERT_TRUE(open());  // the companion as one made from the files on disk
  addin::dict::close_dictionary(r.dic);
  const std::string whole = companion();
  auto be32 = [&](size_t at) {
    return addin::dict::get_be32(reinterpret_cast<const unsigned char*>(whole.data() + at));
  };
  std::vector<std::pair<size_t, std::string>> flips;  // the byte, and the word that reads it
  for (size_t at = 0; at < 144; ++at) flips.emplace_back(at, "pear");
  for (const std::string w : {"apple", "pear", "plum", "kiwi", "none"}) {
    const size_t probe = 144 + 24 * size_t{hash_of(w, kSmall)};
    for (size_t at = probe; at < probe + 24; ++at) flips.emplace_back(at, w);
    const size_t entries = 144 + 24 * size_t{kSmall} + 8 * size_t{be32(probe)};
    for (size_t at = entries; at < entries + 8 * size_t{be32(probe + 4)}; ++at) flips.emplace_back(at, w);
  }
  ASSERT_EQ(flips.size(), 144u + 5 * 24 + 4 * 8);  // one entry for each word there is
  const std::string expected[] = {"apple||a\r\n", "pear||p\r\n", "plum||q\r\n", "kiwi||k\r\n", "miss"};
  for (const auto& [at, word] : flips) {
    std::string bad = whole;
    bad[at] = static_cast<char>(bad[at] ^ (1 << (at % 8)));
    dir.write("d.ixc", bad);
    ASSERT_TRUE(open()) << at;
    const char* words[] = {"apple", "pear", "plum", "kiwi", "none"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(expected[i], ask(words[i]).result) << "byte " << at << " " << words[i];
    EXPECT_TRUE(whole == companion()) << "byte " << at << " (" << word << ") not made good";
    addin::dict::close_dictionary(r.dic);
  }
}

// While the run has the files open another program changes the index:
// the next candidate is probed through the index itself.
TEST_F(CompanionTest, AnIndexChangedWhileOpenIsProbedItself) {
  dir.write("d.dic", "apple a\r\npear p\r\n" + filler());
  ASSERT_TRUE(open());
  ASSERT_TRUE(r.dic.companion.is_open());
  EXPECT_EQ("pear||p\r\n", ask("pear").result);
  ASSERT_EQ(0, truncate(path("d.idx").c_str(), 100));
  const Answer cut = ask("pear");
  EXPECT_EQ("end", cut.result);
  ASSERT_EQ(1u, cut.notices.size());
  EXPECT_EQ(0u, cut.notices[0].rfind("msg0 Index file is unnusual !", 0)) << cut.notices[0];
  EXPECT_FALSE(r.dic.companion.is_open());
}

// A companion that cannot be written costs only speed.
TEST_F(CompanionTest, ACompanionThatCannotBeWrittenLeavesTheAnswers) {
  ASSERT_EQ(0, mkdir(path("d.ixc").c_str(), 0755));  // nothing can be renamed over it
  dir.write("d.dic", "apple a\r\npear p\r\n" + filler());
  ASSERT_TRUE(open());
  EXPECT_FALSE(r.dic.companion.is_open());
  EXPECT_EQ("pear||p\r\n", ask("pear").result);
  EXPECT_EQ("miss", ask("plum").result);
  EXPECT_TRUE(dir.exists("d.idx"));
}

}  // namespace
