// The code a console key read gives for a key typed on the terminal.
#pragma once
#include "platform/terminal/keys.h"

namespace platform::editor {

// 00h for an escape sequence, Esc for a lone Esc or the input's end, 7Fh as
// Backspace, 0Ah as Enter, other bytes as they are. A kChar has no single
// code; its caller converts it.
int console_key_code(const platform::terminal::Key& key);

}  // namespace platform::editor
