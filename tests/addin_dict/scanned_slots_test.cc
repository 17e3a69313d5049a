// Candidates looked up after earlier probes of the run, which pass the
// slots those probes read, answer as a probe that knows nothing: the same
// hit or miss and the same notices, across collisions, several blocks,
// the wrap, hash 0, slots filled later and an index changed under the run.
#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "addin/dict/index_format.h"
#include "tests/addin_dict/dict_fixture.h"

namespace {

using dict_test::hand_index;
using dict_test::SlotEntry;
using testing_support::set_mtime;

constexpr uint32_t kBig = 999983;  // tables of 100,000 words and more
constexpr uint32_t kSmall = 3989;

uint32_t hash_of(const std::string& word, uint32_t m) {
  addin::Word conv{};
  addin::dict::StrConv(word.c_str(), conv);
  return addin::dict::hash(conv, static_cast<int>(word.size()), m);
}

// A three-letter word whose hash (M = 3,989) lies in [lo, hi) and is none of avoid.
std::string word_in(uint32_t lo, uint32_t hi, const std::vector<uint32_t>& avoid = {}) {
  for (char a = 'A'; a <= 'z'; ++a)
    for (char b = 'A'; b <= 'z'; ++b)
      for (char c = 'A'; c <= 'z'; ++c) {
        const std::string w{a, b, c};
        const uint32_t h = hash_of(w, kSmall);
        bool clash = false;
        for (uint32_t x : avoid) clash |= x == h;
        if (h >= lo && h < hi && !clash && w.find_first_of("[\\]^`") == std::string::npos) return w;
      }
  return "";
}

struct Answer {
  std::string result;
  std::vector<std::string> notices;
  bool operator==(const Answer&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Answer& a) {
  os << a.result;
  for (const auto& n : a.notices) os << " [" << n << "]";
  return os;
}

class ScannedSlotsTest : public dict_test::DictTest {
 protected:
  ScannedSlotsTest() { name(1, "d"); }

  // A dictionary whose index is made by hand and current, probed without
  // its companion: these are tests of the probe through the index itself.
  void by_hand(const std::string& text, uint32_t count, uint32_t m, const std::vector<SlotEntry>& slots) {
    dir.write("d.dic", text);
    write_index("d", hand_index(count, m, slots));
    ASSERT_TRUE(open());
    r.dic.companion.close();
    ASSERT_TRUE(msgs().empty());
  }

  Answer now(const std::string& word) {
    host.messages.clear();
    Answer a{look(word), {}};
    a.notices = msgs();
    return a;
  }
  // The answer of a probe with nothing read before it; what this run's
  // probes have read is kept for the next candidate.
  Answer fresh(const std::string& word) {
    addin::ScannedSlots kept = std::move(r.dic.scanned);
    r.dic.scanned = addin::ScannedSlots{};
    Answer a = now(word);
    r.dic.scanned = std::move(kept);
    return a;
  }
  // Looks the words up in turn, each with what the earlier ones read, and
  // checks each answer against a fresh probe's.
  void expect_as_fresh(const std::vector<std::string>& words) {
    for (const std::string& w : words) {
      const Answer expected = fresh(w);
      EXPECT_EQ(expected, now(w)) << w << " after the words before it";
    }
  }
  // Every order that starts with one word and goes on forward, then backward.
  void expect_as_fresh_in_many_orders(const std::vector<std::string>& words) {
    for (size_t first = 0; first < words.size(); ++first)
      for (int dir = 0; dir < 2; ++dir) {
        r.dic.scanned = addin::ScannedSlots{};
        std::vector<std::string> order;
        for (size_t i = 0; i < words.size(); ++i)
          order.push_back(words[(first + (dir ? words.size() - i : i)) % words.size()]);
        expect_as_fresh(order);
      }
  }
};

// One cluster of 60,000 taken slots over four blocks, as a large
// dictionary makes it, then a free slot.
TEST_F(ScannedSlotsTest, LongClusterAnswersAsAFreshProbe) {
  const std::string collide_a = "axbxcxdxex", collide_b = "aybycydyey";  // same hash, one absent
  const std::string far = "walkabout", absent = "zyqxwvut";
  const uint32_t h_collide = hash_of(collide_a, kBig), h_far = hash_of(far, kBig), h_absent = hash_of(absent, kBig);
  ASSERT_EQ(h_collide, hash_of(collide_b, kBig));
  for (uint32_t h : {h_collide, h_far, h_absent}) ASSERT_GT(h, 3u);
  ASSERT_TRUE(h_collide != h_far && h_far != h_absent && h_absent != h_collide);

  std::string text = "filler x\r\n";
  const uint32_t at_collide = static_cast<uint32_t>(text.size());
  text += collide_a + " one\r\n";
  const uint32_t at_far = static_cast<uint32_t>(text.size());
  text += far + " two\r\n";
  const uint32_t at_at = static_cast<uint32_t>(text.size());
  text += "@ three\r\n";

  std::vector<SlotEntry> slots;
  for (uint32_t k = 0; k < 60000; ++k) slots.push_back({k, 1 + k % 3, 0});  // other hashes
  slots[40000] = {40000, h_collide, at_collide};                            // third block
  slots[55000] = {55000, h_far, at_far};                                    // fourth block
  slots[30000] = {30000, 0, at_at};                                         // a hash-0 headword, second block
  by_hand(text, 100000, kBig, slots);

  EXPECT_EQ(collide_a + "||one\r\n", fresh(collide_a).result);
  EXPECT_EQ("miss", fresh(collide_b).result);
  EXPECT_EQ(far + "||two\r\n", fresh(far).result);
  EXPECT_EQ("miss", fresh(absent).result);
  EXPECT_EQ("@||three\r\n", fresh("@").result);
  expect_as_fresh_in_many_orders({absent, collide_b, collide_a, far, "@", "filler", absent});
}

// The cluster runs over the last slot into slot 0 and on to slot 6.
TEST_F(ScannedSlotsTest, WrappedClusterAnswersAsAFreshProbe) {
  const std::string gone = word_in(3981, 3982), back = word_in(3982, 3989);
  const std::string low = word_in(1, 4), zero = word_in(0, 1);
  ASSERT_FALSE(gone.empty() || back.empty() || low.empty() || zero.empty());

  // "@" on the first line: its slot reads as free.
  std::string text = "@ first\r\nfiller x\r\n";
  const uint32_t at_back = static_cast<uint32_t>(text.size());
  text += back + " wrapped\r\n";
  const uint32_t at_zero = static_cast<uint32_t>(text.size());
  text += zero + " nothing\r\n";

  std::vector<SlotEntry> slots;
  for (uint32_t k = 3980; k < kSmall; ++k) slots.push_back({k, 1 + k % 3, 9});
  for (uint32_t k = 0; k < 6; ++k) slots.push_back({k, 1 + k % 3, 9});
  slots[slots.size() - 3] = {3, hash_of(back, kSmall), at_back};
  slots[slots.size() - 5] = {1, 0, at_zero};
  by_hand(text, 3, kSmall, slots);

  const Answer wrapped_miss = fresh(gone);
  EXPECT_EQ("miss", wrapped_miss.result);
  EXPECT_EQ(std::vector<std::string>{"msg0 Now Researching Index file from Hed !"}, wrapped_miss.notices);
  EXPECT_EQ(back + "||wrapped\r\n", fresh(back).result);
  EXPECT_EQ(zero + "||nothing\r\n", fresh(zero).result);
  EXPECT_EQ("@||first\r\n", fresh("@").result);
  EXPECT_EQ("miss", fresh(low).result);
  expect_as_fresh_in_many_orders({gone, back, zero, "@", low, gone});
  // The wrap flag is left as the fresh probe leaves it.
  now(back);
  EXPECT_EQ(1, r.dic.SeekNo);
  now(low);
  EXPECT_EQ(0, r.dic.SeekNo);

  // Cut after slot 3983 while open: the probe past it meets the end of
  // the file, though slot 6, where it would have ended, is still there.
  now(gone);
  ASSERT_EQ(0, truncate(path("d.idx").c_str(), static_cast<off_t>(addin::dict::slot_offset(3984))));
  const std::string past_cut = word_in(3984, 3989, {hash_of(back, kSmall)});
  ASSERT_FALSE(past_cut.empty());
  const Answer cut = now(past_cut);
  EXPECT_EQ("end", cut.result);
  ASSERT_EQ(1u, cut.notices.size());
  EXPECT_EQ(0u, cut.notices[0].rfind("msg0 Index file is unnusual ! (", 0)) << cut;
}

// A slot filled after the run read the cluster (another run registered a
// word there) is read, not passed; so is the index of another dictionary
// opened next under the same number.
TEST_F(ScannedSlotsTest, SlotsFilledLaterAndAnotherIndexAreRead) {
  const std::string word = "pear";
  const uint32_t h = hash_of(word, kBig);
  ASSERT_GT(h, 3u);
  std::vector<SlotEntry> slots;
  for (uint32_t k = 0; k < 50000; ++k) slots.push_back({k, 1 + k % 3, 0});
  const std::string text = "filler x\r\n";
  by_hand(text, 100000, kBig, slots);
  EXPECT_EQ("miss", now(word).result);
  EXPECT_EQ("miss", now(word).result);

  // The free slot that ended the cluster now holds the word.
  dir.write("d.dic", text + word + " pome\r\n");
  unsigned char slot[8];
  addin::dict::put_be32(slot, h);
  addin::dict::put_be32(slot + 4, static_cast<uint32_t>(text.size()));
  const int fd = ::open(path("d.idx").c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(8, pwrite(fd, slot, 8, static_cast<off_t>(addin::dict::slot_offset(50000))));
  ::close(fd);
  EXPECT_EQ(word + "||pome\r\n", now(word).result);

  // Another dictionary: the word one slot after its hash.
  addin::dict::close_dictionary(r.dic);
  name(1, "e");
  dir.write("e.dic", text + word + " pome\r\n");
  write_index("e", hand_index(100000, kBig, {{h, 7, 0}, {h + 1, h, static_cast<uint32_t>(text.size())}}));
  ASSERT_TRUE(open());
  r.dic.companion.close();
  EXPECT_EQ(word + "||pome\r\n", now(word).result);
}

}  // namespace
