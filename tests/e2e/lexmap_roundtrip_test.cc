// A Pdic standard text, converted by lexmap, is a dictionary mirka uses: the
// headword written 'able to, be' is found as be+able+to.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/scratch.h"
#include "tests/support/session_run.h"

namespace {

using testing_support::bin_path;
using testing_support::read_file;
using testing_support::run_in;
using testing_support::ScriptedSession;
using testing_support::sjis;
using testing_support::utf8;

TEST(LexmapRoundTrip, MirkaFindsAConvertedPdicHeadword) {
  ScriptedSession s;
  const auto& work = s.work();
  work.write("be.txt", read_file(std::string(MIRKA_SOURCE_DIR) + "/samples/pdic/standard.txt"));
  const std::string command = bin_path("lexmap") + " 1 be.txt be.dic";
  ASSERT_EQ(0, run_in(work.path(), command));
  work.write("MIRKA.CFG", "Dic_1=be\r\nSyn=en\r\n");
  work.write("en.syn", "");

  const struct {
    std::string word, meaning;
  } cases[] = {
      {"be+able+to", "できる ; 可能である"},
      {"the+weather", "天気 ; 気象"},
      {"apple", "りんご ; 林檎"},
  };
  for (const auto& c : cases) {
    s.set_text(c.word + "\r\n");
    s.set_cursor(1, 1);
    s.set_input({});
    const auto r = s.run();
    EXPECT_EQ(0, r.status) << r.err;
    // Built piece by piece: gcc 12 warns wrongly on a chain of string +.
    std::string want = c.word;
    want += "( ";
    want += c.meaning;
    want += " )\r\n";
    EXPECT_EQ(sjis(want), r.text) << utf8(r.text) << "\n" << r.log;
  }
}

}  // namespace
