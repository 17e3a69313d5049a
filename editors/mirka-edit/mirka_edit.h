// The mirka-edit program on the terminal.
#pragma once
#include <string>

namespace mirka_edit {

// Opens path (a missing file is a new, empty one), edits it on the
// terminal, and returns the exit status.
int run(const std::string& path);

}  // namespace mirka_edit
