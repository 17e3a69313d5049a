// Saving the user's file: the whole text replaces the file's bytes, and a
// crash at any moment leaves either the old file or the new one.
#pragma once
#include <string>
#include <string_view>

namespace mirka_edit {

// Writes bytes as the file at path. False with a reason when it cannot.
bool save_file(const std::string& path, std::string_view bytes, std::string& error);

}  // namespace mirka_edit
