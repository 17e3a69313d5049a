// The files of an editor session directory, from both sides: the add-in's
// run reads them at its start and writes them back at its end; the editor
// that starts the add-in makes the session and takes the text back. No
// other code reads or writes a session directory.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace platform::editor {

struct SessionFiles {
  std::string text;   // the edited text, as read
  uint64_t line = 1;  // cursor, 1-based (saturated when huge)
  uint64_t column = 1;
  bool has_cursor = false;   // a cursor file was there
  std::string cursor_bytes;  // its bytes, to write it back only when changed
  unsigned width = 80;       // nWidth
  bool has_input = false;    // a scripted run
  std::string input;         // the scripted answers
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
// place, without syncing it to disk. False with a reason when anything
// fails (nothing is left behind).
bool replace_file(const std::string& dir, const std::string& name, std::string_view bytes, std::string& problem);

// The editor's side. What it hands over: the text, the cursor (1-based)
// and the window width.
struct SessionHandOver {
  std::string text;
  uint64_t line = 1;
  uint64_t column = 1;
  unsigned width = 80;
};

// Makes a fresh private session directory in parent holding text, cursor
// and width; dir is its path. False with a reason (nothing left behind).
bool create_session(const std::string& parent, const SessionHandOver& hand_over, std::string& dir,
                    std::string& problem);
// The text and cursor as the add-in left them in dir; a file that is
// missing or malformed leaves its part of back as it was.
void read_session_back(const std::string& dir, SessionHandOver& back);
// Removes the session directory and its files.
void remove_session(const std::string& dir);

}  // namespace platform::editor
