// Temporary streams for driving lexmap's dialogue and command line in
// process.
#pragma once
#include <cstdio>
#include <string>

namespace converter_test {

// A temporary stream holding bytes, positioned at its start.
inline std::FILE* input_stream(const std::string& bytes) {
  std::FILE* f = std::tmpfile();
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::rewind(f);
  return f;
}

// The bytes of f from its current position on; f is closed.
inline std::string rest_of(std::FILE* f) {
  std::string s;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) s.append(buf, n);
  std::fclose(f);
  return s;
}

// Everything written to f, which is closed.
inline std::string drain(std::FILE* f) {
  std::fflush(f);
  std::rewind(f);
  return rest_of(f);
}

}  // namespace converter_test
