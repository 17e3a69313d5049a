/*
 * Keeps each document as a list of lines and applies the client's edits to it. An edit's two
 * positions are clamped, put in order and turned into byte offsets by byte_of; the kept head, the
 * new text and the kept tail are then joined and split again. Offsets assume lines of UTF-8, and
 * the caller passes the same Encoding that the client counts in.
 */
#include "addin/lsp/documents.h"

#include "platform/text/display_codec.h"

namespace addin::lsp {

namespace {

// Starts with one empty line, so empty text gives one line, and "a\n" gives two, "a" and "".
std::vector<std::string> split_lines(std::string_view text) {
  std::vector<std::string> lines(1);
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      lines.emplace_back();
    } else {
      lines.back().push_back(c);
    }
  }
  return lines;
}

}  // namespace

void set_text(Document& d, std::string_view text) { d.lines = split_lines(text); }

// Steps over whole characters and stops before the one that would pass the position. In UTF-16 a
// character of four bytes counts 2, so position 1 inside it gives the byte where it starts.
size_t byte_of(const std::string& line, long long character, Encoding e) {
  size_t i = 0;
  long long units = 0;
  while (i < line.size()) {
    const size_t n = platform::text::utf8_lead_length(static_cast<unsigned char>(line[i]));
    const long long w = e == Encoding::kUtf8 ? static_cast<long long>(n) : n == 4 ? 2 : 1;
    if (units + w > character) break;
    units += w;
    i += n;
  }
  // A character cut short at the line's end can carry i past the size.
  return i < line.size() ? i : line.size();
}

long long character_of(const std::string& line, size_t byte, Encoding e) {
  long long units = 0;
  for (size_t i = 0; i < line.size() && i < byte;) {
    const size_t n = platform::text::utf8_lead_length(static_cast<unsigned char>(line[i]));
    units += e == Encoding::kUtf8 ? static_cast<long long>(n) : n == 4 ? 2 : 1;
    i += n;
  }
  return units;
}

void apply_change(Document& d, Position start, Position end, std::string_view text, Encoding e) {
  if (d.lines.empty()) d.lines.emplace_back();
  const long long last = static_cast<long long>(d.lines.size()) - 1;
  auto clamp = [&](Position& p) {
    if (p.line < 0) p = {0, 0};
    // A line's bytes are at least as many as its UTF-16 units, so this character lies past the end
    // in either encoding.
    if (p.line > last) p = {last, static_cast<long long>(d.lines[static_cast<size_t>(last)].size()) + 1};
    if (p.character < 0) p.character = 0;
  };
  clamp(start);
  clamp(end);
  if (end.line < start.line || (end.line == start.line && end.character < start.character)) std::swap(start, end);
  const std::string& first = d.lines[static_cast<size_t>(start.line)];
  const std::string& final = d.lines[static_cast<size_t>(end.line)];
  const size_t from = byte_of(first, start.character, e);
  const size_t to = byte_of(final, end.character, e);
  // The joined text is built before the erase, because first and final refer to lines inside
  // d.lines.
  std::string joined = first.substr(0, from);
  joined.append(text);
  joined.append(final, to < final.size() ? to : final.size());
  std::vector<std::string> made = split_lines(joined);
  const auto at = d.lines.begin() + static_cast<std::ptrdiff_t>(start.line);
  d.lines.erase(at, d.lines.begin() + static_cast<std::ptrdiff_t>(end.line) + 1);
  d.lines.insert(d.lines.begin() + static_cast<std::ptrdiff_t>(start.line), std::make_move_iterator(made.begin()),
                 std::make_move_iterator(made.end()));
}

}  // namespace addin::lsp
