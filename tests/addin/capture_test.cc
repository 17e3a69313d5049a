// The word around the cursor: delimiters, pw, classes, phrases, limits.
#include "addin/capture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "addin/final_write.h"
#include "addin/state/run.h"
#include "addin/state/run_end.h"
#include "tests/support/fake_host.h"
#include "tests/support/scratch.h"

namespace {

using testing_support::sjis;

// What cut_word leaves in the capture. pw is the cursor's offset from the word's first byte: -1 on
// the delimiter just before the word, and beyond the word's length when the cursor lies past the
// line's end. cls is CharAtr, expected below as 2 for Japanese, 1 for plain lower-case English and
// 0 where a capital, a digit or a mark such as '-' counts.
struct Cut {
  std::string word;
  int pw;
  int cls;
  bool phrase;
};

// Runs cut_word without a host on a NUL-filled line. At most line.size() - 1 bytes are copied so
// that a terminator remains, and the check on size shows that str holds no NUL before its stated
// length.
Cut cut(const std::string& line_bytes, unsigned x) {
  auto r = std::make_unique<addin::Run>();
  addin::Line line{};
  line.fill('\0');
  std::copy_n(line_bytes.begin(), std::min(line_bytes.size(), line.size() - 1), line.begin());
  addin::cut_word(r->cap, line, x);
  EXPECT_EQ(static_cast<size_t>(r->cap.size), std::string(r->cap.str.data()).size());
  return {std::string(r->cap.str.data(), static_cast<size_t>(r->cap.size)), r->cap.pw, r->cap.CharAtr, r->cap.phrase};
}

struct CutCase {
  const char* name;
  std::string line;  // Shift-JIS
  unsigned x;        // cursor byte index
  Cut want;
};

// The Japanese rows aim at second bytes that look like ASCII: ボ is 83h 7Bh ('{'), ー is 81h 5Bh
// ('['), ± is 81h 7Dh ('}'), and none may split the word. A capital counts only after a byte below
// 80h: 語単A has 50h before the A and gives class 0, while 単語A has EAh there and gives class 2.
TEST(CutWord, Cases) {
  // In "see you" the word starts at byte 4, so cursor 20 gives pw 16; in "see you " the word is
  // empty and pw counts from byte 8, giving 12. An ASCII delimiter under the cursor yields the
  // word to its right, or an empty word when another delimiter comes next, as in "see, you" at 3.
  const CutCase cases[] = {
      {"first byte", "a translation b", 2, {"translation", 0, 1, false}},
      {"last byte", "a translation b", 12, {"translation", 10, 1, false}},
      {"blank before word", "a translation b", 1, {"translation", -1, 1, false}},
      {"comma then blank", "see, you", 3, {"", -1, 1, false}},
      {"after line end", "see you", 20, {"you", 16, 1, false}},
      {"after line ending in blank", "see you ", 20, {"", 12, 1, false}},
      {"cursor at line end", "see you", 7, {"you", 3, 1, false}},
      {"empty line", "", 0, {"", 0, 1, false}},
      {"e-mail", "x e-mail y", 4, {"e-mail", 2, 0, false}},
      {"don't", "don't", 0, {"don't", 0, 0, false}},
      {"x+y phrase", "(x+y)", 2, {"x+y", 1, 0, true}},
      {"look+up phrase", "to look+up it", 4, {"look+up", 1, 0, true}},
      {"a_b", "a_b", 2, {"a_b", 2, 1, false}},
      {"a/b", "a/b", 2, {"b", 0, 1, false}},
      {"a.b", "a.b", 0, {"a", 0, 1, false}},
      {"a(b)", "a(b)", 2, {"b", 0, 1, false}},
      {"delimiters", "q<r>s:t;u*v?w!x\"y", 4, {"s", 0, 1, false}},
      {"word bytes", "a#$%&\\^`|~=@z", 12, {"a#$%&\\^`|~=@z", 12, 0, false}},
      {"Apple", "Apple", 1, {"Apple", 1, 0, false}},
      {"IBM", "IBM", 0, {"IBM", 0, 0, false}},
      {"Z, the last capital", "Zoo", 0, {"Zoo", 0, 0, false}},
      {"digit", "mp3", 0, {"mp3", 0, 0, false}},
      {"apple", "apple", 4, {"apple", 4, 1, false}},
      {"Japanese", sjis("を単語と"), 2, {sjis("を単語と"), 2, 2, false}},
      {"Japanese then capital", sjis("語単A"), 0, {sjis("語単A"), 0, 0, false}},
      {"capital after a trail byte of 80h or more", sjis("単語A"), 0, {sjis("単語A"), 0, 2, false}},
      {"capital after the trail byte 80h", sjis("÷A"), 0, {sjis("÷A"), 0, 2, false}},
      {"'[' after the trail byte 80h", sjis("÷[x"), 0, {sjis("÷[x"), 0, 2, false}},
      {"trail '[' and '{'", sjis("ボー＋ル"), 0, {sjis("ボー＋ル"), 0, 2, false}},
      {"trail '}'", sjis("±x"), 2, {sjis("±x"), 2, 2, false}},
      {"trail 40h not a space", sjis("ァア"), 2, {sjis("ァア"), 2, 2, false}},
      {"full-width space", sjis("単　語"), 0, {sjis("単"), 0, 2, false}},
      {"full-width space, left", sjis("単　語"), 4, {sjis("語"), 0, 2, false}},
      {"'[' starts the line", "[abc]", 2, {"abc", 1, 1, false}},
      {"'[' at the cursor, line start", "[abc", 0, {"abc", -1, 1, false}},
      {"'{' after a letter", "x{abc}", 3, {"abc", 1, 1, false}},
      {"tab", "a\tb", 2, {"b", 0, 1, false}},
  };
  for (const CutCase& c : cases) {
    const Cut got = cut(c.line, c.x);
    EXPECT_EQ(got.word, c.want.word) << c.name;
    EXPECT_EQ(got.pw, c.want.pw) << c.name;
    EXPECT_EQ(got.cls, c.want.cls) << c.name;
    EXPECT_EQ(got.phrase, c.want.phrase) << c.name;
  }
}

// Japanese running text: full-width punctuation ends a word as the
// full-width space does; kana, kanji and the other marks do not.
TEST(CutWord, JapaneseLines) {
  // Each character is two bytes: the first word takes bytes 0 to 9, the mark 10 and 11, 翻訳 12 to
  // 15. Byte 10 still yields the word on the left with pw 10, while byte 11 yields the one on the
  // right with pw -1, since a scan to the left sees a mark at its second byte.
  const std::string line = sjis("単語と辞書、翻訳。");
  // In the 香 rows, 81h followed by 'c' (63h) or '@' (40h) would read as … or the full-width space
  // if character starts were ignored.
  const CutCase cases[] = {
      {"on a kanji", line, 6, {sjis("単語と辞書"), 6, 2, false}},
      {"on its second byte", line, 7, {sjis("単語と辞書"), 7, 2, false}},
      {"on a kana", line, 4, {sjis("単語と辞書"), 4, 2, false}},
      {"first byte of a mark", line, 10, {sjis("単語と辞書"), 10, 2, false}},
      {"second byte of a mark", line, 11, {sjis("翻訳"), -1, 2, false}},
      {"after the mark", line, 12, {sjis("翻訳"), 0, 2, false}},
      {"before the closing mark", line, 15, {sjis("翻訳"), 3, 2, false}},
      {"after a line that ends in a mark", line, 30, {"", 12, 1, false}},
      {"a run at the line's end", sjis("本、辞書"), 7, {sjis("辞書"), 3, 2, false}},
      {"after a run at the line's end", sjis("本、辞書"), 30, {sjis("辞書"), 26, 2, false}},
      {"kana and kanji run together", sjis("ひらがなカタカナ漢字"), 10, {sjis("ひらがなカタカナ漢字"), 10, 2, false}},
      {"marks that are word characters", sjis("ー々ゝゞヽヾ‐＋"), 6, {sjis("ー々ゝゞヽヾ‐＋"), 6, 2, false}},
      {"half-width katakana", "\xb6\xc0\xb6\xc5" + sjis("、") + "\xc3\xbd\xc4", 7, {"\xc3\xbd\xc4", 1, 2, false}},
      {"half-width marks are word bytes", "\xb6\xa1\xa4\xa5", 0, {"\xb6\xa1\xa4\xa5", 0, 2, false}},
      {"English after a mark", sjis("語、next"), 6, {"next", 2, 1, false}},
      // 香 is 8Dh 81h: its second byte with the next byte is no mark.
      {"81h second byte before c", sjis("香") + "c", 0, {sjis("香") + "c", 0, 2, false}},
      {"81h second byte before @", sjis("香") + "@x", 3, {sjis("香") + "@x", 3, 2, false}},
      {"81h second byte before a mark", sjis("香、本"), 4, {sjis("本"), 0, 2, false}},
  };
  for (const CutCase& c : cases) {
    const Cut got = cut(c.line, c.x);
    EXPECT_EQ(got.word, c.want.word) << c.name;
    EXPECT_EQ(got.pw, c.want.pw) << c.name;
    EXPECT_EQ(got.cls, c.want.cls) << c.name;
  }
  // Every mark of the table, from either side.
  for (const char* mark :
       {"、", "。", "，", "．", "・", "：", "；", "？", "！", "―",  "／", "～", "…",  "‥",  "‘",  "’",  "“",  "”", "（",
        "）", "〔", "〕", "［", "］", "｛", "｝", "〈", "〉", "《", "》", "「", "」", "『", "』", "【", "】", "　"}) {
    const std::string m = sjis(mark);
    ASSERT_EQ(2u, m.size()) << mark;
    // The mark takes bytes 4 and 5, so cursor 2 is inside the left word and 7 inside the right
    // one; the size assertion above keeps these offsets true.
    const std::string l = sjis("単語") + m + sjis("辞書");
    EXPECT_EQ(cut(l, 2).word, sjis("単語")) << mark;
    EXPECT_EQ(cut(l, 7).word, sjis("辞書")) << mark;
    EXPECT_EQ(cut(l, 5).word, sjis("辞書")) << mark;  // on the mark's second byte
  }
}

TEST(CutWord, LongWordsStopAt239Bytes) {
  EXPECT_EQ(cut(std::string(300, 'a'), 5).word, std::string(239, 'a'));
  // 120 double-byte characters: the 239th byte would split one.
  std::string wide;
  for (int k = 0; k < 120; ++k) wide += sjis("単");
  EXPECT_EQ(cut(wide, 0).word, wide.substr(0, 238));
  // One single byte shifts the pairs: 1 + 119 * 2 = 239 fills the limit exactly, where the line
  // above has to stop at 238.
  EXPECT_EQ(cut("x" + wide, 0).word, ("x" + wide).substr(0, 239));
}

// capture_word through the host: cursor, line number, bounded host answers.
struct HostCase {
  // A null word stands for 239 'a' bytes, and the column of such a row is not checked. csrX is the
  // cursor after capping at 1599. column counts from 1: in "we run fast" the word takes columns 4
  // to 6, so the insertion column is 7.
  const char* name;
  std::string line;
  uint16_t x;
  const char* word;
  unsigned csrX;
  uint16_t column;  // insertion column after the word
};

TEST(CaptureWord, FromTheHost) {
  const HostCase cases[] = {
      {"in the word", "we run fast", 4, "run", 4, 7},
      {"cursor past 1599", "see you", 2000, "you", 1599, 8},
      {"cursor at 1600, just past the buffer", "see you", 1600, "you", 1599, 8},
      {"line of 1700 bytes, no terminator, cursor in the buffer", std::string(1700, 'a'), 1598, nullptr, 1598, 240},
  };
  for (const HostCase& c : cases) {
    testing_support::FakeHost host;
    addin::host::reset_host_cache();
    host.lines = {"first", c.line};
    host.block_info.nLineNo = 1;
    host.edit_info.nCursorX = c.x;
    auto r = std::make_unique<addin::Run>();
    addin::capture_word(r->cap);
    const std::string want = c.word ? c.word : std::string(239, 'a');
    EXPECT_EQ(std::string(r->cap.str.data()), want) << c.name;
    EXPECT_EQ(std::string(r->cap.oldstr.data()), want) << c.name;
    EXPECT_EQ(r->cap.oldsize, static_cast<int>(want.size())) << c.name;
    EXPECT_EQ(r->cap.csrY, 1u) << c.name;
    EXPECT_EQ(r->cap.csrX, c.csrX) << c.name;
    r->cap.size = r->cap.oldsize;
    if (c.word) {
      EXPECT_EQ(addin::insertion_column(r->cap), c.column) << c.name;
    }
    EXPECT_EQ(host.calls.back().regs.cx, 2) << c.name;  // Adi_GetL of line csrY + 1
  }
  addin::host::reset_host_cache();
}

// A cursor on bytes of a long line that the buffer does not hold takes no
// word: whatever the buffer ends in is another one.
TEST(CaptureWord, CursorPastTheLineBufferEndsTheRun) {
  // These 1599 bytes end in "cat" and a tab, so a cursor merely capped to the buffer could pick up
  // "cat". In the first row byte 4602 is the 'g' of "dog"; in the second, byte 1600 is a 'y'.
  // Cursor 0xFFFF lies past its 1700-byte line and still ends the run, whereas 2000 on "see you"
  // does not, because the buffer holds that line whole.
  const std::string held = std::string(1594, 'x') + " cat\t";
  struct Case {
    std::string line;
    uint16_t x;
    bool ends;
  } cases[] = {
      {held + std::string(3000, 'y') + " dog", 4602, true},
      {held + std::string(3000, 'y') + " dog", 1600, true},
      {std::string(1700, 'a'), 1650, true},
      {std::string(1700, 'a'), 0xFFFF, true},
      {held + "y", 1599, false},  // at the end of a line the buffer holds whole
      {"see you", 2000, false},   // after the end of a short line
  };
  for (const Case& c : cases) {
    testing_support::FakeHost host;
    addin::host::reset_host_cache();
    host.lines = {c.line};
    host.edit_info.nCursorX = c.x;
    auto r = std::make_unique<addin::Run>();
    bool ended = false;
    try {
      addin::capture_word(r->cap);
    } catch (const addin::RunEnd&) {
      ended = true;
    }
    EXPECT_EQ(ended, c.ends) << c.x;
    // A run that ends shows exactly one message, and a successful capture shows none.
    const std::vector<std::string> shown =
        c.ends ? std::vector<std::string>{"msg0 Line is too long at the cursor !"} : std::vector<std::string>{};
    EXPECT_EQ(host.msgs(), shown) << c.x;
  }
  addin::host::reset_host_cache();
}

}  // namespace
