// Console services: one key read without echo, and console output.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace platform::dos {

// A key source: returns one key code (0-255). The editor stand-in installs
// its own (scripted answers or the terminal).
using KeyReader = int (*)();
KeyReader set_key_reader(KeyReader reader);

// Key codes a console key read gives for the keys the add-in reacts to.
constexpr int kKeyBackspace = 0x08;
constexpr int kKeyEnter = 0x0D;
constexpr int kKeyEsc = 0x1B;
constexpr int kKeySpace = 0x20;

// One key from the console, without echo. Without a reader installed it
// reads one byte of standard input (1Bh at its end).
int getch();

// Writes Shift-JIS text to standard output in the terminal's character set
// (the locale's codeset; bytes that do not convert are written as they are).
void console_write(const char* sjis, size_t n);

// Shift-JIS (CP932) text in the terminal's character set (the locale's,
// looked up once), as platform::text::to_codeset makes it.
std::string to_terminal(std::string_view sjis, bool show_unconvertible = false);

}  // namespace platform::dos
