// lexmap MODE SOURCE DESTINATION: the same bytes, no screen, a status.
#include "converter/command_line.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/converter/stream_capture.h"
#include "tests/support/scratch.h"

namespace converter {
namespace {

using converter_test::drain;
using testing_support::ScratchDir;

// What one run of the command leaves behind: its exit status and the bytes it wrote to the two
// streams it was given for output and errors.
struct Outcome {
  int status;
  std::string out, err;
};

// Runs the command inside the test process, with temporary files in place of the terminal. The
// argument list begins with the first real argument, not a program name, and has no null pointer
// at its end, so the count is its bound. The pointers refer to the strings in args, which outlive
// the call.
Outcome command(const std::vector<std::string>& args) {
  std::vector<const char*> argv;
  for (const auto& a : args) argv.push_back(a.c_str());
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  Outcome o;
  o.status = lexmap_command(static_cast<int>(argv.size()), argv.data(), out, err);
  o.out = drain(out);
  o.err = drain(err);
  return o;
}

TEST(CommandLine, ConvertsSilently) {
  ScratchDir dir;
  dir.write("src", "able to, be\r\nx / y\r\n");
  const Outcome o = command({"1", dir.file("src"), dir.file("dst")});
  EXPECT_EQ(0, o.status);
  EXPECT_EQ("", o.out);
  EXPECT_EQ("", o.err);
  // The first line is the headword: ", be" moves to the front as "be " and its blanks become '+'.
  // A tab replaces its line end, and the slash between two blanks in the second line becomes a
  // semicolon.
  EXPECT_EQ("be+able+to\tx ; y\r\n", dir.read("dst"));
}

TEST(CommandLine, HelpNamesTheModes) {
  const Outcome o = command({"--help"});
  EXPECT_EQ(0, o.status);
  EXPECT_NE(std::string::npos, o.out.find("lexmap MODE SOURCE DESTINATION"));
  EXPECT_NE(std::string::npos, o.out.find("3  VAZORA form"));
}

TEST(CommandLine, VersionAndHelpGiveTheUsageOfTheManPage) {
  const Outcome v = command({"--version"});
  EXPECT_EQ(0, v.status);
  EXPECT_EQ("lexmap " MIRKA_VERSION "\n", v.out);
  const Outcome h = command({"--help"});
  // The version text is compared whole, but the help is searched for each usage line with its line
  // end, so other text may stand around them.
  for (const char* line : {"lexmap MODE SOURCE DESTINATION\n", "lexmap --version\n",
                           "lexmap import [FORMAT] [--reverse] [--field TAG] SOURCE [[FORMAT] [--reverse] [--field "
                           "TAG] SOURCE]... DESTINATION\n"})
    EXPECT_NE(std::string::npos, h.out.find(line)) << line;
}

TEST(CommandLine, ANameThatBeginsWithADashComesAfterTheSeparator) {
  ScratchDir dir;
  dir.write("-src", "a\r\nb\r\n");
  const std::string here = std::filesystem::current_path();
  // A name from dir.file() begins with the directory, not with a dash, so the test has to work
  // inside the directory to give a bare "-src". The working directory belongs to the whole process
  // and is put back before the checks.
  std::filesystem::current_path(dir.path());
  const Outcome refused = command({"1", "-src", "dst"});
  const Outcome o = command({"1", "--", "-src", "-dst"});
  std::filesystem::current_path(here);
  EXPECT_EQ(1, refused.status);
  EXPECT_EQ(0, o.status) << o.err;
  EXPECT_EQ("a\tb\r\n", dir.read("-dst"));
}

TEST(CommandLine, FailuresExitOneWithAMessage) {
  ScratchDir dir;
  dir.write("src", "a\r\nb\r\n");
  dir.write("dst", "keep");
  const std::string src = dir.file("src"), dst = dir.file("dst");
  // Each message is a part to be found in the error text, not the whole of it. Mode "12" begins
  // with a valid digit, so it fails only if the whole argument is looked at.
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"4", src, dst}, "MODE must be 1, 2 or 3"},
      {{"12", src, dst}, "MODE must be 1, 2 or 3"},
      {{"1", src}, "expected MODE SOURCE DESTINATION"},
      {{"1", src, dst, dst}, "expected MODE SOURCE DESTINATION"},
      {{"1", "-src", dst}, "unknown option '-src' (put -- before a file name"},
      {{"--verbose", "1", src, dst}, "unknown option '--verbose'"},
      {{"1", dir.file("missing"), dst}, "cannot open " + dir.file("missing") + ": No such file"},
      {{"1", src, dir.file("no/such/dir")}, "cannot open " + dir.file("no/such/dir")},
      {{"3", src, src}, "are the same file"},
      {{"1", src, "/dev/full"}, "cannot write /dev/full: No space left on device"},
  };
  for (const auto& c : cases) {
    const Outcome o = command(c.args);
    EXPECT_EQ(1, o.status) << c.message;
    // A search backwards from position 0 can match nowhere but at the start, so this checks the
    // prefix.
    EXPECT_EQ(0u, o.err.rfind("lexmap: ", 0)) << o.err;
    EXPECT_NE(std::string::npos, o.err.find(c.message)) << o.err;
  }
  // No failing case may empty a file on its way out. The case with src as both source and
  // destination would lose its text if the destination were opened for writing before the two were
  // compared.
  EXPECT_EQ("keep", dir.read("dst"));
  EXPECT_EQ("a\r\nb\r\n", dir.read("src"));
}

// Anything but a regular file as the source is refused before the
// destination is touched: a directory fails, a FIFO would wait for a writer
// and /dev/zero would never end.
TEST(CommandLine, SourcesThatAreNotRegularFilesAreRefused) {
  ScratchDir dir;
  dir.write("dst", "keep");
  // Without these three files the cases below would meet missing names and test another error, so
  // a failure here ends the test.
  ASSERT_EQ(0, ::mkfifo(dir.file("fifo").c_str(), 0600));
  ASSERT_EQ(0, ::mkdir(dir.file("adir").c_str(), 0700));
  // The link has a harmless name and is itself no device. The expected message gives the kind of
  // its target, so the check has to follow links.
  ASSERT_EQ(0, ::symlink("/dev/zero", dir.file("zero.txt").c_str()));
  const struct {
    std::string source, kind;
  } cases[] = {
      {dir.file("adir"), "a directory"},
      {dir.file("fifo"), "a FIFO"},
      {dir.file("zero.txt"), "a character device"},
  };
  for (const auto& c : cases) {
    for (const char* mode : {"1", "2", "3"}) {
      const Outcome o = command({mode, c.source, dir.file("dst")});
      EXPECT_EQ(1, o.status) << c.source;
      EXPECT_EQ("lexmap: cannot read " + c.source + ": " + c.kind + ", not a regular file\n", o.err);
    }
  }
  EXPECT_EQ("keep", dir.read("dst"));
  std::vector<std::string> names;
  if (DIR* d = ::opendir(dir.path().c_str())) {
    while (dirent* e = ::readdir(d)) names.push_back(e->d_name);
    ::closedir(d);
  }
  // A temporary or half-written file left behind by one of the nine runs would raise this count.
  EXPECT_EQ(6u, names.size()) << "., .., dst, fifo, adir, zero.txt and nothing else";
}

// Control bytes of a typed name never reach the terminal as they are.
TEST(CommandLine, NamesInMessagesHaveTheirControlBytesEscaped) {
  ScratchDir dir;
  // One sequence that sets a window title, ended by BEL, and one that clears the screen. In the
  // message each control byte becomes '^' and the character 64 places higher: 1Bh gives "^[" and
  // 07h gives "^G".
  const std::string name = "\x1b]0;PWNED\a\x1b[2J.txt";
  const Outcome o = command({"1", dir.file(name), dir.file("dst")});
  EXPECT_EQ(1, o.status);
  EXPECT_EQ(std::string::npos, o.err.find('\x1b')) << o.err;
  EXPECT_NE(std::string::npos, o.err.find("^[]0;PWNED^G^[[2J.txt: No such file")) << o.err;
  // The mode is typed text too, so its message must not carry the raw escape byte either.
  const Outcome bad_mode = command({"\x1b[2J", dir.file("src"), dir.file("dst")});
  EXPECT_EQ(std::string::npos, bad_mode.err.find('\x1b')) << bad_mode.err;
}

}  // namespace
}  // namespace converter
