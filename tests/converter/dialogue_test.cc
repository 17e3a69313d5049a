// The menu dialogue, driven through its input stream, checked on the bytes
// of its screen and on the files.
#include "converter/dialogue.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/converter/stream_capture.h"
#include "tests/support/scratch.h"

namespace converter {
namespace {

using converter_test::drain;
using converter_test::input_stream;
using testing_support::ScratchDir;

// The full bytes of one menu, from clearing the screen to the prompt. The tests build expected
// screens by joining these strings; typed answers are not among them, because the input is a
// stream that nothing echoes.
const std::string kMenu =
    "\x1b[2J\n\n\n\n =============================================================\n"
    "  LEXMAP  ver2.1\n"
    " =============================================================\n\n"
    "  1: Pdic Standard Text Form ---> VAZORA Form\n"
    "  2: Pdic One line Text Form ---> VAZORA Form\n"
    "  3: VAZORA Form ---> Pdic Standard Text Form\n"
    "  4: End\n\n"
    " -------------------------------------------------------------\n\n\n"
    "  Please enter Number = ";
// Modes 1 and 2 ask for this name first and the KOT name second, mode 3 the other way round: the
// source is asked for before the destination.
const std::string kAskPdic = "\n  Enter P_Dic Pass&Name = ";
const std::string kAskKot = "\n  Enter KOT_Dic Pass&Name = ";
const std::string kCantOpen = "\n  Can't open Dictionary !";

// The result of one dialogue from the first menu to its return.
struct Talk {
  int status;
  std::string screen;
  std::string rest;  // input left unread
};

// The dialogue gets the input as a stream that ends, so a question left without an answer meets
// the end of input and does not wait.
Talk talk(const std::string& input) {
  std::FILE* in = input_stream(input);
  std::FILE* out = std::tmpfile();
  Talk t;
  t.status = lexmap_dialogue(in, out);
  t.screen = drain(out);
  t.rest = converter_test::rest_of(in);
  return t;
}

std::string repeat(const std::string& s, int n) {
  std::string r;
  while (n-- > 0) r += s;
  return r;
}

// The counts shown on the progress lines, in order.
std::vector<unsigned long> progress_counts(const std::string& screen) {
  std::vector<unsigned long> counts;
  // Each progress line starts by moving the cursor to row 23, column 1, and that sequence marks it
  // here. Stepping at by one after a match lets the next search go past it.
  for (std::size_t at = 0; (at = screen.find("\x1b[23;1H", at)) != std::string::npos; ++at) {
    const std::size_t no = screen.find("WordNo =", at);
    if (no == std::string::npos) break;
    // "WordNo =" is 8 characters long, so the number is read from just behind it.
    counts.push_back(std::stoul(screen.substr(no + 8)));  // stoul skips the blanks
  }
  return counts;
}

TEST(Dialogue, ChoiceFourEndsBeforeAnyName) {
  const Talk t = talk("4\n");
  EXPECT_EQ(0, t.status);
  EXPECT_EQ(kMenu, t.screen);
}

TEST(Dialogue, OtherAnswersShowTheMenuAgain) {
  // Each wrong answer costs one menu, whatever else its line holds.
  const Talk t = talk("7\nabc def 1\n0 1 2\n99999999999\n+4\n");
  EXPECT_EQ(0, t.status);
  // Four wrong answers and the final one make five menus. The 1 in "abc def 1" and the 1 and 2
  // after the 0 are not tried as choices, the number too large for a 32-bit int is one more wrong
  // answer, and "+4" is read as 4.
  EXPECT_EQ(repeat(kMenu, 5), t.screen);
}

TEST(Dialogue, EndOfInputAtAnyQuestionEndsWithoutConverting) {
  ScratchDir dir;
  dir.write("src", "a\r\nb\r\n");
  const std::string src = dir.file("src"), dst = dir.file("dst");
  // A line of blanks is no answer at all, so it does not bring up a second menu as a wrong number
  // would. The last case has no line end after its 3, and the blank is enough to end the number.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", kMenu},
      {"  \n", kMenu},
      {"1\n", kMenu + kAskPdic},
      {"1\n" + src + "\n", kMenu + kAskPdic + kAskKot},
      {"3 ", kMenu + kAskKot},
  };
  for (const auto& [input, screen] : cases) {
    const Talk t = talk(input);
    EXPECT_EQ(0, t.status) << input;
    EXPECT_EQ(screen, t.screen) << input;
  }
  // Even with the source already named, nothing may be created before the destination is known.
  EXPECT_FALSE(dir.exists("dst"));
}

TEST(Dialogue, ConvertsWithProgressAndCursorControl) {
  ScratchDir dir;
  dir.write("p", "a, the\r\nx / y\r\n");
  dir.write("k", "the+a\tx ; y\r\n");
  const std::string p = dir.file("p"), k = dir.file("k"), out = dir.file("out");
  // The expected screens differ in small ways that have to stay: mode 2 puts one more blank before
  // the count than the others, and mode 3 sends the closing cursor sequence without the opening
  // one. Mode 2 takes each line of p as an entry of its own, so its second line has '+' for
  // blanks.
  struct Case {
    std::string input, screen, result;
  } cases[] = {
      {"1\n" + p + "\n" + out + "\n",
       kMenu + kAskPdic + kAskKot + "\x1b[>5h\x1b[23;1H" + p + " => " + out + "  WordNo =      0\x1b[>5l",
       "the+a\tx ; y\r\n"},
      {"2 " + p + " " + out + "\n",  // names may follow on the same line
       kMenu + kAskPdic + kAskKot + "\x1b[>5h\x1b[23;1H" + p + " => " + out + "  WordNo =       0\x1b[>5l",
       "the+a\r\nx+;+y\r\n"},
      // Mode 3 asks for its source first and never hides the cursor.
      {"3\n" + k + "\n" + out + "\n",
       kMenu + kAskKot + kAskPdic + "\x1b[23;1H" + k + " => " + out + "  WordNo =      0\x1b[>5l",
       "a, the\r\nx / y\r\n"},
  };
  for (const Case& c : cases) {
    const Talk t = talk(c.input);
    EXPECT_EQ(0, t.status) << c.input;
    EXPECT_EQ(c.screen, t.screen) << c.input;
    // All three cases write to the same file, so the later ones also show that an existing
    // destination is replaced.
    EXPECT_EQ(c.result, dir.read("out")) << c.input;
    EXPECT_EQ("\n", t.rest) << "the line end stays unread";
  }
}

TEST(Dialogue, ProgressShowsTheLastIntervalReached) {
  ScratchDir dir;
  std::string pds, pdt, kot1000, kot1001;
  for (int i = 0; i < 1000; ++i) pds += "w\r\nm\r\n";  // 2000 lines
  for (int i = 0; i < 1000; ++i) pdt += "w /// m\r\n";
  for (int i = 0; i < 1000; ++i) kot1000 += "w+w m\r\n";
  kot1001 = kot1000 + "\r\nw+w m\r\n";  // the empty line is not counted
  dir.write("pds", pds);
  dir.write("pdt", pdt);
  dir.write("kot1000", kot1000);
  dir.write("kot1001", kot1001);
  const std::string out = dir.file("out");
  // The count appears at 0 and then at every 500 entries. In mode 2 the thousandth entry already
  // shows 1000; in mode 1 a thousand pairs stop at 500, and in mode 3 it takes record 1001 to show
  // 1000.
  const struct {
    std::string input;
    std::vector<unsigned long> counts;
  } cases[] = {
      {"1\n" + dir.file("pds") + "\n" + out + "\n", {0, 500}},
      {"2\n" + dir.file("pdt") + "\n" + out + "\n", {0, 500, 1000}},
      {"3\n" + dir.file("kot1000") + "\n" + out + "\n", {0, 500}},
      {"3\n" + dir.file("kot1001") + "\n" + out + "\n", {0, 500, 1000}},
  };
  for (const auto& c : cases) EXPECT_EQ(c.counts, progress_counts(talk(c.input).screen)) << c.input;
}

TEST(Dialogue, RefusedFilesLeaveTheDestinationAlone) {
  ScratchDir dir;
  dir.write("src", "a\r\nb\r\n");
  dir.write("dst", "keep");
  const std::string src = dir.file("src"), dst = dir.file("dst");
  // 80 characters; its first 79 name an existing file.
  std::string long_name = dir.path() + "/";
  // Pads the name to 79 characters. The directory with its slash must not be longer than that, or
  // the unsigned subtraction wraps.
  long_name += std::string(79 - long_name.size(), 'n');
  // The file is created under the 79-character name, before the last letter is added. A dialogue
  // that cut the name short would find this file and convert it, so the refusal shows that the
  // name is not cut.
  dir.write(long_name.substr(dir.path().size() + 1), "a\r\nb\r\n");
  long_name += "n";
  ASSERT_EQ(80u, long_name.size());
  // The last case spells the source's path in another way, so comparing the names as text would
  // not show that both are one file.
  const std::string cases[] = {
      "1\n" + dir.file("missing") + "\n" + dst + "\n", "1\n" + long_name + "\n" + dst + "\n",
      "3\n" + src + "\n" + long_name + "\n",           "1\n" + src + "\n" + src + "\n",
      "2\n" + src + "\n" + dir.path() + "/./src\n",
  };
  for (const std::string& input : cases) {
    const Talk t = talk(input);
    // A refused file is an answer to the user and leaves the status at 0, unlike a failed write,
    // which gives 1.
    EXPECT_EQ(0, t.status) << input;
    // Guards the subtraction below, which would wrap on a shorter screen and make substr throw.
    ASSERT_GE(t.screen.size(), kCantOpen.size());
    EXPECT_EQ(kCantOpen, t.screen.substr(t.screen.size() - kCantOpen.size())) << input;
    // After a conversion the line end stays in the input, but after a refusal it has been read.
    EXPECT_EQ("", t.rest) << "the line end is taken";
  }
  EXPECT_EQ("keep", dir.read("dst"));
  EXPECT_EQ("a\r\nb\r\n", dir.read("src"));
}

// A source that is not a regular file is refused with what it is; a FIFO
// does not make the menu wait for a writer.
TEST(Dialogue, ASourceThatIsNotARegularFileIsRefused) {
  ScratchDir dir;
  dir.write("dst", "keep");
  ASSERT_EQ(0, ::mkfifo(dir.file("fifo").c_str(), 0600));
  // The text is compared with the very end of the screen, so nothing may follow the closing
  // bracket.
  const struct {
    std::string source, said;
  } cases[] = {
      {dir.path(), kCantOpen + " (" + dir.path() + ": a directory, not a regular file)"},
      {dir.file("fifo"), kCantOpen + " (" + dir.file("fifo") + ": a FIFO, not a regular file)"},
  };
  for (const auto& c : cases) {
    const Talk t = talk("1\n" + c.source + "\n" + dir.file("dst") + "\n");
    EXPECT_EQ(0, t.status);
    ASSERT_GE(t.screen.size(), c.said.size());
    EXPECT_EQ(c.said, t.screen.substr(t.screen.size() - c.said.size()));
  }
  EXPECT_EQ("keep", dir.read("dst"));
}

// The typed names come back on the progress line with their control bytes
// escaped, so a name cannot retitle the window or clear the screen.
TEST(Dialogue, TheProgressLineEscapesControlBytesOfNames) {
  ScratchDir dir;
  // The name holds no blank, because a blank would end it in the dialogue's input.
  const std::string name = "\x1b]0;PWNED\x07";
  dir.write(name, "w\r\nm\r\n");
  const Talk t = talk("1\n" + dir.file(name) + "\n" + dir.file("out\x1b[2J") + "\n");
  EXPECT_EQ(0, t.status);
  EXPECT_NE(std::string::npos,
            t.screen.find("\x1b[23;1H" + dir.path() + "/^[]0;PWNED^G => " + dir.path() + "/out^[[2J  WordNo ="))
      << t.screen;
  // The escaping is for the screen alone: the file is created under the name with its raw bytes.
  EXPECT_EQ("w\tm\r\n", dir.read("out\x1b[2J"));
}

TEST(Dialogue, AFailedWriteIsReportedAfterTheProgressLine) {
  ScratchDir dir;
  dir.write("src", "a /// b\r\n");
  // /dev/full can be opened like a file but fails every write for lack of space, so the error
  // comes after the progress line has been shown. The message has to follow the sequence that
  // brings the cursor back.
  const Talk t = talk("2\n" + dir.file("src") + "\n/dev/full\n");
  EXPECT_EQ(1, t.status);
  EXPECT_NE(std::string::npos,
            t.screen.find("\x1b[>5l\n  Can't write Dictionary ! (/dev/full: No space left on device)\n"))
      << t.screen;
}

}  // namespace
}  // namespace converter
