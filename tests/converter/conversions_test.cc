// The three conversions, byte for byte, through the frame without a screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "converter/frame.h"
#include "converter/notation.h"
#include "tests/converter/convert_fixture.h"
#include "tests/support/scratch.h"

namespace converter {
namespace {

using testing_support::sjis;

// The whole source and the whole expected destination, with a label that is printed when they
// differ.
struct Case {
  const char* what;
  std::string in;
  std::string out;
};

// Each case is a run of its own on fresh files, and a mismatch does not keep the later cases from
// running.
void check(ConvMode mode, const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_EQ(c.out, run(mode, c.in)) << c.what;
}

// Two lines make one record: headword, tab, meaning, with the meaning's own line end kept as it
// was. A headword with no line after it still gets its tab and then "?", without a line end, as
// "b" does in the case with three lines. A slash changes only when a blank stands on both sides.
TEST(PdS2Kot, PairsOfLinesBecomeRecords) {
  check(ConvMode::kPdS2Kot,
        {
            {"article and meanings", sjis("able to, be\r\nできる / 可能である\r\n"),
             sjis("be+able+to\tできる ; 可能である\r\n")},
            {"empty headword line", "\r\nmeaning\r\n", "\tmeaning\r\n"},
            {"slashes without two blanks", "w\r\nand/or /x x/ a / b\r\n", "w\tand/or /x x/ a ; b\r\n"},
            {"leading slash has nothing before it", "w\r\n/ x\r\n", "w\t/ x\r\n"},
            {"odd number of lines", "a\r\n1\r\nb\r\n", "a\t1\r\nb\t?"},
            {"last meaning without line end", "a\r\nx / y", "a\tx ; y"},
            {"empty file", "", ""},
            // LF line ends keep the headword's last letter.
            {"LF line ends", "look up\nx / y\ndog, a\nz\n", "look+up\tx ; y\na+dog\tz\n"},
            {"last headword without line end", "a\r\n1\r\nbc", "a\t1\r\nbc\t?"},
        });
}

// The first blank followed by "///" divides the line. Blanks before it become '+', while it and
// the later ones stay, and three slashes become three blanks. So "a /// b" has five blanks in the
// result: one before, three for the slashes, one after. With four slashes the fourth is left over,
// and its left neighbour is a slash, so it does not become a semicolon.
TEST(PdT2Kot, OneLinePerEntry) {
  check(ConvMode::kPdT2Kot, {
                                {"headword and meanings", sjis("apple pie /// りんごパイ / アップルパイ\r\n"),
                                 sjis("apple+pie     りんごパイ ; アップルパイ\r\n")},
                                {"article", sjis("able to, be /// できる\r\n"), sjis("be+able+to     できる\r\n")},
                                {"empty line", "\r\n", "\r\n"},
                                {"second /// in the meanings", "a /// b /// c\r\n", "a     b     c\r\n"},
                                {"' / ' before the separator", "a / b /// c\r\n", "a+;+b     c\r\n"},
                                {"no separator", "a b c\r\n", "a+b+c\r\n"},
                                {"four slashes", "a //// b\r\n", "a    / b\r\n"},
                                {"last line without line end", "a /// b / c", "a     b ; c"},
                            });
}

// The headword runs to the first blank or tab. If it holds no '+', the next field is taken as the
// part of speech and dropped, as "n" is after "apple"; with a '+' the meaning follows at once.
// That is why the short cases use "w+w": after a plain "w" the "x" would be dropped. A record
// without a meaning still gives two lines, so the pairs stay in step.
TEST(Kot2PdS, RecordsBecomePairsOfLines) {
  check(ConvMode::kKot2PdS,
        {
            {"phrase has no part field", sjis("be+able+to\tできる ; 可能である\r\n"),
             sjis("able to, be\r\nできる / 可能である\r\n")},
            {"part field dropped", sjis("apple n りんご;林檎\r\n"), sjis("apple\r\nりんご / 林檎\r\n")},
            {"article", sjis("the+weather\t天気\r\n"), sjis("weather, the\r\n天気\r\n")},
            {"empty lines skipped", "\r\nw+w x\r\n\r\n", "w w\r\nx\r\n"},
            {"lone 1Ah ends the text", "w+w x\r\n\x1a", "w w\r\nx\r\n"},
            {"1Ah with more on its line is a record", "\x1a\r\n", "\x1a\r\n\r\n"},
            {"last line without line end", "w+w x;y", "w w\r\nx / y"},
            {"no separator keeps the pair", "apple\r\nb+c d\r\n", "apple\r\n\r\nb c\r\nd\r\n"},
            {"line ends in the part field", "apple n\r\n", "apple\r\n\r\n"},
        });
}

// Blanks already beside the semicolon are used and missing ones added, so all four spellings give
// the same bytes. At the start of the meaning the blank after the headword has gone as the
// separator, so a new one is written.
TEST(Kot2PdS, SemicolonBecomesOneSlashWithABlankEachSide) {
  check(ConvMode::kKot2PdS, {
                                {"no blanks", "w+w a;b\r\n", "w w\r\na / b\r\n"},
                                {"blank before", "w+w a ;b\r\n", "w w\r\na / b\r\n"},
                                {"blank after", "w+w a; b\r\n", "w w\r\na / b\r\n"},
                                {"both blanks", "w+w a ; b\r\n", "w w\r\na / b\r\n"},
                                {"at the start of the meaning", "w+w ;b\r\n", "w w\r\n / b\r\n"},
                                {"at the end of the file", "w+w a;", "w w\r\na / "},
                            });
}

TEST(Kot2PdS, AMeaningThatGrowsPastALineIsWrittenWhole) {
  // 1,597 bytes of ';' and CR LF: the meaning line grows to 4,793 bytes.
  const std::string semis(kMaxLine - 2 - 4, ';');
  // The headword with its blank takes 4 bytes and CR LF takes 2, so the record is exactly kMaxLine
  // bytes and is read in one piece. No semicolon has a blank beside it, so each one grows to three
  // bytes.
  std::string expected;
  for (std::size_t i = 0; i < semis.size(); ++i) expected += " / ";
  EXPECT_EQ("w w\r\n" + expected + "\r\n", run(ConvMode::kKot2PdS, "w+w " + semis + "\r\n"));
}

// The end-of-file mark of DOS texts, a last line holding only 1Ah, ends the
// text in every mode; an empty line ending in LF alone is skipped in mode 3
// as one ending in CR LF is.
TEST(Conversions, EndMarksAndEmptyLinesAreNotEntries) {
  // A mark in the place of a meaning leaves the headword before it without a partner, and it gets
  // "?" just as at the plain end of a file.
  const struct {
    ConvMode mode;
    const char* what;
    std::string in, out;
  } cases[] = {
      {ConvMode::kPdS2Kot, "mark as a headword", "a\r\n1\r\n\x1a", "a\t1\r\n"},
      {ConvMode::kPdS2Kot, "mark as a meaning", "a\r\n\x1a", "a\t?"},
      {ConvMode::kPdT2Kot, "mark", "a /// b\r\n\x1a", "a     b\r\n"},
      {ConvMode::kKot2PdS, "mark", "w+w x\r\n\x1a", "w w\r\nx\r\n"},
      {ConvMode::kKot2PdS, "LF-only empty lines", "\nw+w x\n\n\nv+v y\n", "w w\r\nx\nv v\r\ny\n"},
      {ConvMode::kKot2PdS, "both kinds mixed", "\r\n\nw+w x\r\n", "w w\r\nx\r\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.out, run(c.mode, c.in)) << c.what;
}

// Both headwords have more than one word, so they carry a '+' in the VAZORA form and mode 3 looks
// for no part field. A single word would lose the first word of its meaning on the way back.
TEST(Conversions, RoundTripThroughVazoraKeepsAPdicText) {
  const std::string pdic = sjis("able to, be\r\nできる / 可能である\r\nlook up\r\n調べる\r\n");
  EXPECT_EQ(pdic, run(ConvMode::kKot2PdS, run(ConvMode::kPdS2Kot, pdic)));
}

TEST(Conversions, LinesLongerThanABufferComeInPieces) {
  // 2000 bytes without a separator: a piece of 1599 bytes, then the rest.
  const std::string word(2000, 'x');
  // The second piece holds the other 401 letters and CR LF. No line end may appear where the
  // pieces meet.
  EXPECT_EQ(word + "\r\n", run(ConvMode::kPdT2Kot, word + "\r\n"));
}

}  // namespace
}  // namespace converter
