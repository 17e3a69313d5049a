// Test fixtures: a scratch directory, whole-file reads and writes, and
// Shift-JIS text from UTF-8 literals.
#pragma once
#include <string>

namespace testing_support {

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  void write(const std::string& name, const std::string& bytes) const;
  std::string read(const std::string& name) const;
  bool exists(const std::string& name) const;

 private:
  std::string path_;
};

void write_file(const std::string& path, const std::string& bytes);
std::string read_file(const std::string& path);

// UTF-8 to Shift-JIS (CP932); fails the test on text that does not convert.
std::string sjis(const std::string& utf8);
// Shift-JIS (CP932) to UTF-8, for readable failure messages.
std::string utf8(const std::string& sjis_text);

// Sets a file's modification time, seconds relative to now.
void set_mtime(const std::string& path, long seconds_from_now);

// Runs a command line through /bin/sh in dir; returns its exit status.
int run_in(const std::string& dir, const std::string& command);

}  // namespace testing_support
