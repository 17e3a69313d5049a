// Writing a file whole, crash-safe: into a temporary file beside it, renamed
// over it only once everything is written and synced.
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace importer {

// Calls produce with a writer of bytes (which returns false once a write
// failed) and puts the result in place at path. Returns false with a message
// in error, leaving path as it was.
bool replace_file(const std::string& path,
                  const std::function<bool(const std::function<bool(std::string_view)>&)>& produce,
                  std::string& error);

}  // namespace importer
