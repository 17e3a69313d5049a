// The files of an editor session directory: what is read at the start and
// what is written back at the end.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace platform::editor {

struct SessionFiles {
  std::string text;            // the edited text, as read
  uint64_t line = 1;           // cursor, 1-based (saturated when huge)
  uint64_t column = 1;
  bool has_cursor = false;     // a cursor file was there
  std::string cursor_bytes;    // its bytes, to write it back only when changed
  unsigned width = 80;         // nWidth
  bool has_input = false;      // a scripted run
  std::string input;           // the scripted answers
};

// Reads dir. False with a one-line reason when the session cannot be used:
// no such directory, no text, an unreadable file, a malformed cursor, a
// width out of range, or more than 65,535 lines.
bool read_session_files(const std::string& dir, SessionFiles& out, std::string& problem);

// "LINE COLUMN" and a line feed (a CR before it allowed); both at least 1.
bool parse_cursor(std::string_view s, uint64_t& line, uint64_t& column);
// A whole number from 10 to 1000, optionally ending in a line end.
bool parse_width(std::string_view s, unsigned& width);

// Writes bytes to dir/name through a temporary file in dir renamed into
// place. False with a reason when anything fails (nothing is left behind).
bool replace_file(const std::string& dir, const std::string& name, std::string_view bytes,
                  std::string& problem);

}  // namespace platform::editor
