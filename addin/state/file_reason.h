// Messages about a file the run cannot use: the text the user knows, then
// the file's name and the reason in parentheses, kept within the message
// line. And the one test every opened file passes: it must be a regular
// file, since a FIFO would hang the run and a device would never end.
#pragma once
#include <cstdio>
#include <string>

#include "platform/files/files.h"

namespace addin {

// Bytes of the editor's message line that a message may take.
constexpr size_t kMessageWidth = 78;

// text cut to the message line at a character boundary.
std::string fit_message(std::string text);

// "TEXT (NAME: REASON)" within the message line; the name and reason are
// what is cut, at a character boundary, so the text stays whole.
std::string with_reason(const char* text, const char* name, const char* reason);

// Why the open file fd cannot be used ("Is a directory", "a FIFO, not a
// regular file", ...); nullptr for a regular file.
const char* not_regular(int fd);
// The same for a file whose status is known.
const char* not_regular(const platform::files::Status& st);

// Ends the run with with_reason(text, name, reason).
[[noreturn]] void end_run_for_file(const char* text, const char* name, const char* reason);

// Opens a regular file for reading as a stream, without waiting on a FIFO;
// nullptr with reason set (strerror, or not_regular's text) otherwise.
std::FILE* open_regular_stream(const char* name, const char*& reason);

}  // namespace addin
