// The search of one word on a run used for word after word, as a front
// without an editor keeps it: each word is searched as on a fresh run.
#include "addin/word_search.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/fake_host.h"
#include "tests/support/scratch.h"

namespace {

using testing_support::sjis;

testing_support::FakeHost* g_host = nullptr;
size_t g_seen = 0;

// The last message that waited for a key since the last call.
std::string take_message() {
  std::string last;
  for (; g_seen < g_host->messages.size(); ++g_seen)
    if (g_host->messages[g_seen].rfind("msg0 ", 0) == 0) last = g_host->messages[g_seen].substr(5);
  return last;
}

struct Searched {
  bool found;
  std::string hits;  // form|note|dict|key|part|meaning|words, a line each
  std::string choices, error;
  bool operator==(const Searched&) const = default;
};

Searched summary(const addin::WordResult& w) {
  Searched s{w.found, "", "", w.error};
  for (const addin::Hit& h : w.hits) {
    s.hits += h.form + "|" + h.note + "|" + h.dict + "|" + h.key + "|" + h.part + "|" + h.meaning;
    for (const std::string& word : h.words) s.hits += "|" + word;
    s.hits += "\n";
  }
  for (const std::string& c : w.choices) s.choices += c + ",";
  return s;
}

void PrintTo(const Searched& s, std::ostream* os) {
  *os << s.found << " hits[" << testing_support::utf8(s.hits) << "] choices[" << testing_support::utf8(s.choices)
      << "] error[" << testing_support::utf8(s.error) << "]";
}

class WordSearch : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(getcwd(old_.data(), old_.size()), nullptr);
    dir_.write("MIRKA.CFG", "Dic_Pass=" + dir_.path() +
                                "/\r\nDic_1=en\r\nDic_2=en2\r\nSyn=en\r\nPart=11\r\nMulti=1\r\nSelect=2\r\n");
    dir_.write("en.dic", sjis("dog n 犬,いぬ ;動物\r\ncat n 猫\r\n"));
    dir_.write("en2.dic", sjis("dog n 駄犬\r\n"));
    dir_.write("en.syn", "s\tn\ts\t_\t(pl)\tn\r\n");
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
    g_host = &host_;
    g_seen = 0;
  }
  void TearDown() override {
    g_host = nullptr;
    ASSERT_EQ(chdir(old_.data()), 0);
  }
  Searched search(const char* utf8_word) {
    return summary(addin::search_one_word(*r_, searches_, sjis(utf8_word), take_message));
  }

  testing_support::ScratchDir dir_;
  std::array<char, 4096> old_{};
  testing_support::FakeHost host_;
  std::unique_ptr<addin::Run> r_ = std::make_unique<addin::Run>();
  addin::Searches searches_;
};

TEST_F(WordSearch, EachWordAsOnAFreshRun) {
  ASSERT_TRUE(addin::start_searches(*r_));
  const Searched dogs = search("dogs");
  EXPECT_EQ(dogs, (Searched{true,
                            sjis("dog|(pl)|en|Dic_1|n|犬,いぬ ;動物|犬|いぬ\n"
                                 "dog|(pl)|en2|Dic_2|n|駄犬|駄犬\n"),
                            sjis("犬_(pl),いぬ_(pl),駄犬_(pl),"), ""}));
  EXPECT_FALSE(search("zebra").found);
  // The Japanese chain is not set: the word cannot be looked up at all.
  const Searched dog_ja = search("犬");
  EXPECT_FALSE(dog_ja.found);
  EXPECT_NE(dog_ja.error.find("no Japanese dictionary: Dic_5 is not set in "), std::string::npos) << dog_ja.error;
  EXPECT_EQ(search("dogs"), dogs);
  EXPECT_EQ(search("Cat").hits, sjis("cat||en|Dic_1|n|猫|猫\n"));
}

// Only the dictionaries picked, renumbered into the chain's first slots,
// each hit keeping the setting it came from.
TEST_F(WordSearch, RestrictedChainKeepsTheSettingNames) {
  ASSERT_TRUE(addin::start_searches(*r_));
  EXPECT_EQ(addin::dictionary_number(r_->cfg, "en2"), 2);
  EXPECT_EQ(addin::dictionary_number(r_->cfg, "3"), 0);  // Dic_3 is not set
  EXPECT_EQ(addin::dictionary_number(r_->cfg, "fr"), 0);
  addin::restrict_chain(r_->cfg, searches_, {2});
  EXPECT_EQ(search("dog").hits, sjis("dog||en2|Dic_2|n|駄犬|駄犬\n"));
  // No longer "not set": the chain was emptied on purpose.
  EXPECT_EQ(search("犬"), (Searched{false, "", "", ""}));
}

}  // namespace
