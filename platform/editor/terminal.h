// The terminal: raw mode that is given back however the run ends, and the
// decoder that turns the bytes a key sends into one key code.
#pragma once
#include <functional>

namespace platform::editor {

// True when standard input and output are both terminals.
bool has_terminal();

// Raw mode on standard input: no echo, no line editing, keys as typed.
// The saved mode comes back at leave_raw_mode(), at exit and on a fatal
// signal. False when the terminal refuses.
bool enter_raw_mode();
void leave_raw_mode();

// The next byte: -1 when none came within timeout_ms (negative waits),
// -2 at the end of input.
using ByteSource = std::function<int(int timeout_ms)>;
int read_terminal_byte(int timeout_ms);

// One key from the bytes of next: an escape sequence (arrows, function
// keys) gives 00h, a lone Esc 1Bh, 7Fh gives 08h, 0Ah gives 0Dh; the end
// of input gives 1Bh.
int decode_key(const ByteSource& next);

}  // namespace platform::editor
