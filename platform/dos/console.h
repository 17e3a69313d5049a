// Console services: one key read without echo, and console output.
#pragma once
#include <cstddef>

namespace platform::dos {

// A key source: returns one key code (0-255). The editor stand-in installs
// its own (scripted answers or the terminal).
using KeyReader = int (*)();
KeyReader set_key_reader(KeyReader reader);

// One key from the console, without echo. Without a reader installed it
// reads one byte of standard input (1Bh at its end).
int getch();

// Writes Shift-JIS text to standard output in the terminal's character set
// (the locale's codeset; bytes that do not convert are written as they are).
void console_write(const char* sjis, size_t n);

}  // namespace platform::dos
