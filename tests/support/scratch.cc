/*
 * Gives tests files, text and commands to work with. ScratchDir owns a temporary directory and
 * passes its reads and writes to the free functions, which take full paths; sjis and utf8 share
 * one iconv routine. Most failures are reported to the running test as non-fatal, so the caller
 * carries on.
 */
#include "tests/support/scratch.h"

#include <gtest/gtest.h>
#include <iconv.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace testing_support {

ScratchDir::ScratchDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "mirka-test-XXXXXX").string();
  // mkdtemp fills in the X's in place, so tmpl then holds the real path.
  if (!mkdtemp(tmpl.data())) ADD_FAILURE() << "mkdtemp failed";
  path_ = tmpl;
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  // The error_code overload reports a failed removal without throwing out of the destructor.
  std::filesystem::remove_all(path_, ec);
}

void ScratchDir::write(const std::string& name, const std::string& bytes) const { write_file(file(name), bytes); }
std::string ScratchDir::read(const std::string& name) const { return read_file(file(name)); }
bool ScratchDir::exists(const std::string& name) const { return std::filesystem::exists(file(name)); }

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) ADD_FAILURE() << "cannot write " << path;
}

// A missing file reads as an empty string, with no test failure.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

namespace {
std::string convert(const std::string& text, const char* to, const char* from) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    ADD_FAILURE() << "iconv_open " << from << " -> " << to;
    return text;
  }
  // Four bytes per input byte leaves room for growth: a one-byte half-width katakana becomes three
  // in UTF-8.
  std::string out(text.size() * 4 + 4, '\0');
  char* in = const_cast<char*>(text.data());
  size_t left = text.size();
  char* o = out.data();
  size_t room = out.size();
  if (iconv(cd, &in, &left, &o, &room) == static_cast<size_t>(-1)) ADD_FAILURE() << "text does not convert: " << text;
  // room is what iconv left unused. For "日本" to CP932, 28 bytes less 24 unused leaves 4.
  out.resize(out.size() - room);
  iconv_close(cd);
  return out;
}
}  // namespace

std::string sjis(const std::string& utf8_text) { return convert(utf8_text, "CP932", "UTF-8"); }
std::string utf8(const std::string& sjis_text) { return convert(sjis_text, "UTF-8", "CP932"); }

void set_mtime(const std::string& path, long seconds_from_now) {
  struct timeval tv[2];
  const time_t t = std::time(nullptr) + seconds_from_now;
  tv[0].tv_sec = tv[1].tv_sec = t;
  tv[0].tv_usec = tv[1].tv_usec = 0;
  if (utimes(path.c_str(), tv) != 0) ADD_FAILURE() << "utimes " << path;
}

// The directory stands in single quotes, so it must hold none itself; the command is left open to
// shell syntax.
int run_in(const std::string& dir, const std::string& command) {
  const std::string line = "cd '" + dir + "' && " + command;
  const int st = std::system(line.c_str());
  if (st == -1) return -1;
  // A shell ended by a signal gives 128 plus its number, so SIGKILL gives 137.
  return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
}

}  // namespace testing_support
