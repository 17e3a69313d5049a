// The stand-in for a run without a text (mirka lookup): it answers the
// presence test, keeps the messages that wait for a key for the caller,
// shows progress on standard error when that is a terminal, and answers
// every question as cancelled.
#pragma once
#include <string>

namespace platform::editor {

// Installs the stand-in as the handler of interrupt 21h and as the console
// key reader (which gives Esc).
void start_lookup_host();

// The last message shown with a wait (mode 0) since the last call, in
// Shift-JIS; empty when there was none.
std::string take_lookup_message();

// Takes the progress line off the terminal, so that other output starts
// on a clean line.
void clear_lookup_progress();

}  // namespace platform::editor
