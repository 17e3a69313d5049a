// The client's open documents, kept as lines of UTF-8 without their line
// ends, and the one place where the client's positions become byte
// offsets and back.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace addin::lsp {

// How the client counts the characters of a line.
enum class Encoding { kUtf16, kUtf8 };

struct Position {
  long long line = 0;
  long long character = 0;
};

struct Document {
  std::vector<std::string> lines;
};

// The whole text, split at CR LF, LF and CR.
void set_text(Document& d, std::string_view text);

// Replaces the text between start and end (clamped to the document, as
// the protocol asks) with text.
void apply_change(Document& d, Position start, Position end, std::string_view text, Encoding e);

// The byte offset in line of the character position (clamped to the line;
// inside a character, its start), and back.
size_t byte_of(const std::string& line, long long character, Encoding e);
long long character_of(const std::string& line, size_t byte, Encoding e);

}  // namespace addin::lsp
