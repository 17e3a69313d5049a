// A dictionary cut at every length and then rebuilt: the build reads only
// what is there, makes the bytes a fresh build of the cut text makes, and
// every whole record of the cut text is found with its meaning.
#include <unistd.h>

#include <cstring>

#include "tests/addin_dict/dict_fixture.h"

namespace {

using testing_support::set_mtime;
using testing_support::sjis;

class TruncationTest : public dict_test::DictTest {
 protected:
  TruncationTest() { name(1, "d"); }
};

struct Record {
  std::string head, line;  // line with its line end
  std::string meaning;     // as a hit gives it; empty: no record
};

TEST_F(TruncationTest, DictionaryCutAtEveryLengthIsRebuiltFromWhatItHolds) {
  const std::vector<Record> recs = {
      {"apple", sjis("apple 林檎,リンゴ\r\n"), sjis("林檎,リンゴ\r\n")},
      {sjis("辞書"), sjis("辞書　dictionary\r\n"), "dictionary\r\n"},  // full-width space
      {"run", "run\tto go fast\n", "to go fast\r\n"},                  // LF alone
      {"nosep", "nosep\r\n", ""},
      {"look+up", sjis("look+up  調べる\r\n"), sjis("調べる\r\n")},
  };
  std::string dic;
  for (const Record& rec : recs) dic += rec.line;
  dic += "\x1a";
  for (size_t len = 0; len <= dic.size(); ++len) {
    SCOPED_TRACE(len);
    const std::string cut = dic.substr(0, len);
    dir.write("d.dic", cut);
    ::unlink(path("d.idx").c_str());
    ASSERT_TRUE(open());
    addin::dict::close_dictionary(r.dic);
    const std::string fresh = dir.read("d.idx");

    // An index of the whole text, outdated by the cut dictionary.
    dir.write("d.dic", dic);
    ::unlink(path("d.idx").c_str());
    ASSERT_TRUE(open());
    addin::dict::close_dictionary(r.dic);
    dir.write("d.dic", cut);
    set_mtime(path("d.idx"), -3600);
    ASSERT_TRUE(open());
    ASSERT_TRUE(fresh == dir.read("d.idx"));

    size_t at = 0;
    for (const Record& rec : recs) {
      const bool whole = at + rec.line.size() <= cut.size();
      const std::string got = look(rec.head);
      ASSERT_NE("end", got) << rec.head;
      if (whole && !rec.meaning.empty()) {
        EXPECT_EQ(rec.head + "||" + rec.meaning, got);
      } else if (got != "miss") {
        // A record cut inside its meaning is found with what is left of it.
        const std::string meaning = got.substr(got.rfind('|') + 1);
        EXPECT_NE(std::string::npos, cut.find(meaning)) << rec.head << " " << meaning;
      }
      at += rec.line.size();
    }
    addin::dict::close_dictionary(r.dic);
  }
}

}  // namespace
