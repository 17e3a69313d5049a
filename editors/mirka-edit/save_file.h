// Saving the user's file: the whole text replaces the file's bytes.
#pragma once
#include <string>
#include <string_view>

namespace mirka_edit {

// Writes bytes as the file at path. A symlink is followed: its target is
// written, and the link stays. The file is replaced atomically by a synced
// file written beside it, and the directory synced after the rename;
// where its directory cannot take a new file, the file is written in place. False with a reason when it cannot be
// saved.
bool save_file(const std::string& path, std::string_view bytes, std::string& error);

}  // namespace mirka_edit
