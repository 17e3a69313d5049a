// lexmap MODE SOURCE DESTINATION: the same bytes, no screen, a status.
#include "converter/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/converter/stream_capture.h"
#include "tests/support/scratch.h"

namespace converter {
namespace {

using converter_test::drain;
using testing_support::ScratchDir;

struct Outcome {
  int status;
  std::string out, err;
};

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
  EXPECT_EQ("be+able+to\tx ; y\r\n", dir.read("dst"));
}

TEST(CommandLine, HelpNamesTheModes) {
  const Outcome o = command({"--help"});
  EXPECT_EQ(0, o.status);
  EXPECT_NE(std::string::npos, o.out.find("lexmap MODE SOURCE DESTINATION"));
  EXPECT_NE(std::string::npos, o.out.find("3  VAZORA form"));
}

TEST(CommandLine, FailuresExitOneWithAMessage) {
  ScratchDir dir;
  dir.write("src", "a\r\nb\r\n");
  dir.write("dst", "keep");
  const std::string src = dir.file("src"), dst = dir.file("dst");
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"4", src, dst}, "MODE must be 1, 2 or 3"},
      {{"12", src, dst}, "MODE must be 1, 2 or 3"},
      {{"1", src}, "expected MODE SOURCE DESTINATION"},
      {{"1", dir.file("missing"), dst}, "cannot open " + dir.file("missing") + ": No such file"},
      {{"1", src, dir.file("no/such/dir")}, "cannot open " + dir.file("no/such/dir")},
      {{"3", src, src}, "are the same file"},
      {{"2", dir.path(), dir.file("out")}, "cannot read " + dir.path()},
      {{"1", src, "/dev/full"}, "cannot write /dev/full: No space left on device"},
  };
  for (const auto& c : cases) {
    const Outcome o = command(c.args);
    EXPECT_EQ(1, o.status) << c.message;
    EXPECT_EQ(0u, o.err.rfind("lexmap: ", 0)) << o.err;
    EXPECT_NE(std::string::npos, o.err.find(c.message)) << o.err;
  }
  EXPECT_EQ("keep", dir.read("dst"));
  EXPECT_EQ("a\r\nb\r\n", dir.read("src"));
}

}  // namespace
}  // namespace converter
