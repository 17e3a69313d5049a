// End to end on Debian's real dictionaries: the set-up script imports them
// with lexmap and builds both indexes with mirka, then mirka finds English
// words through the shipped rules and Japanese words in kanji and in kana.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "tests/support/session_run.h"

namespace {

using testing::HasSubstr;
using testing_support::ScratchDir;
using testing_support::ScriptedSession;
using testing_support::sjis;

bool installed() {
  return ::access("/usr/share/edict/edict", R_OK) == 0 &&
         ::access("/usr/share/dictd/freedict-eng-jpn.index", R_OK) == 0;
}

class RealDictionaries : public testing::Test {
 protected:
  // Once for the suite.
  static void SetUpTestSuite() {
    if (!installed()) return;
    dir_ = new ScratchDir;
    // A home of its own: the script installs the settings there.
    const std::string cmd =
        "HOME=" + dir_->file("home") + " XDG_CONFIG_HOME= LEXMAP=" + testing_support::bin_path("lexmap") +
        " MIRKA=" + testing_support::bin_path("mirka") + " bash " MIRKA_SOURCE_DIR "/scripts/dictionaries.sh " +
        dir_->file("dicts") + " >" + dir_->file("script.out") + " 2>&1";
    status_ = testing_support::run_in(dir_->path(), cmd);
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  void SetUp() override {
    if (!installed())
      GTEST_SKIP() << "the Debian packages edict and dict-freedict-eng-jpn are not installed "
                      "(bash scripts/deps.sh installs them)";
    ASSERT_EQ(0, status_) << dir_->read("script.out");
  }

  // The text after a run of mirka with the cursor on the first byte of word
  // in "line" (UTF-8).
  static std::string translate(const std::string& line, const std::string& word) {
    ScriptedSession s;
    s.work().write("MIRKA.CFG", dir_->read("dicts/MIRKA.CFG"));
    s.set_text(sjis(line) + "\r\n");
    s.set_cursor(1, static_cast<int>(sjis(line.substr(0, line.find(word))).size()) + 1);
    s.set_input({});
    const testing_support::SessionResult r = s.run();
    EXPECT_EQ(0, r.status);
    return testing_support::utf8(r.text);
  }

  static ScratchDir* dir_;
  static int status_;
};

ScratchDir* RealDictionaries::dir_ = nullptr;
int RealDictionaries::status_ = -1;

// One test: the script runs once (a few seconds, more under the sanitizers).
TEST_F(RealDictionaries, ScriptBuildsThemAndMirkaFindsWords) {
  for (const char* f : {"english.dic", "english.idx", "japanese.dic", "japanese.idx", "english.syn", "japanese.syn"})
    EXPECT_TRUE(dir_->exists(std::string("dicts/") + f)) << f;
  const std::string cfg = dir_->read("dicts/MIRKA.CFG");
  EXPECT_THAT(cfg, HasSubstr("Dic_1=english\r\nDic_2=user-en\r\nDic_5=japanese\r\nDic_6=user-ja\r\nSyn=english\r\n"));
  EXPECT_EQ(cfg, dir_->read("home/.config/mirka/MIRKA.CFG"));
  const std::string out = dir_->read("script.out");
  EXPECT_THAT(out, HasSubstr("Attribution-ShareAlike"));
  EXPECT_THAT(out, HasSubstr(dir_->file("dicts")));

  // English words through the rules, with the settings the script writes:
  // the rule's part chooses the meanings, the ranked first few are written,
  // as many as 40 columns hold.
  EXPECT_THAT(translate("He is running home.", "running"), HasSubstr("running( "));
  EXPECT_THAT(translate("She locked the door.", "locked"), HasSubstr("locked( ロック,鍵を掛ける (past) )"));
  EXPECT_THAT(translate("Big cities never sleep.", "cities"), HasSubstr("cities( 都会,"));
  // An inflected form's own entry does not hide its base form, and a word
  // with a sizeable entry of its own keeps it first.
  EXPECT_THAT(translate("He went home.", "went"), HasSubstr("went( 行く,"));
  EXPECT_THAT(translate("Two lines of text.", "lines"), HasSubstr("lines( ライン,線,"));
  EXPECT_THAT(translate("by means of", "means"), HasSubstr("means( 手段,"));
  EXPECT_THAT(translate("the following options", "following"), HasSubstr("次 (next)"));
  // A possessive and a hyphenated word.
  EXPECT_THAT(translate("the shell's prompt", "shell's"), HasSubstr("shell's( シェル,"));
  EXPECT_THAT(translate("the man-db package", "man-db"), HasSubstr("man-db( "));
  // No pronunciation and no "?" for a character Shift-JIS lacks.
  EXPECT_THAT(dir_->read("dicts/english.log"), HasSubstr("meaning items dropped: a pronunciation"));
  // Japanese words in kanji and in kana.
  EXPECT_THAT(translate("犬 を見た", "犬"), HasSubstr("犬( dog"));
  EXPECT_THAT(translate("いぬ を見た", "いぬ"), HasSubstr("いぬ( dog"));
  EXPECT_THAT(translate("走る ことが好き", "走る"), HasSubstr("走る( to run"));
  // Conjugations undone, the translation after the whole form.
  EXPECT_THAT(translate("私はご飯を食べました。", "食べ"), HasSubstr("食べました( to eat"));
  EXPECT_THAT(translate("それをしました。", "し"), HasSubstr("しました( to do"));
  EXPECT_THAT(translate("駅まで歩いて行く", "歩"), HasSubstr("歩いて( to walk"));
}

}  // namespace
