// The screen's line input on the message line and its menu box.
#include <algorithm>
#include <cctype>

#include "platform/editor/screen_ui.h"
#include "platform/text/sjis.h"

namespace platform::editor {

using terminal::Frame;
using terminal::Key;
using terminal::KeyName;
using text::Glyph;

namespace {

// Box borders: line drawing where the terminal is Unicode, else ASCII.
struct Borders {
  const char *top_left, *top_right, *bottom_left, *bottom_right, *across, *down;
};
constexpr Borders kLineBorders = {"\xe2\x94\x8c", "\xe2\x94\x90", "\xe2\x94\x94",
                                  "\xe2\x94\x98", "\xe2\x94\x80", "\xe2\x94\x82"};
constexpr Borders kAsciiBorders = {"+", "+", "+", "+", "-", "|"};

// The item letter: the first non-blank byte, when it is a letter.
int item_letter(std::string_view item) {
  // Leading blanks are skipped, and the first other byte decides: "  open" gives 'O', "1 open"
  // gives -1. The letter is upper case, as is the key that menu compares with it.
  for (char ch : item) {
    if (ch == ' ') continue;
    return std::isalpha(static_cast<unsigned char>(ch)) ? std::toupper(static_cast<unsigned char>(ch)) : -1;
  }
  return -1;
}

}  // namespace

// Needs line_ to be set, as line_input does. The cursor is a byte offset into the text, and room
// limits the text in bytes, not characters. The result is true when the key was acted on and false
// when it was refused or has no meaning here.
bool ScreenUi::edit_key(const Key& key, size_t room) {
  LineEdit& le = *line_;
  std::string& t = le.text;
  switch (key.name) {
    case KeyName::kLeft:
      // The byte before the cursor may be a trail byte, so char_start looks up where its character
      // begins: with a two-byte character at 2 and 3 and the cursor at 4, the cursor goes to 2.
      if (le.pos > 0) le.pos = text::char_start(t, le.pos - 1);
      return true;
    case KeyName::kRight:
      if (le.pos < t.size()) le.pos += text::char_bytes(t, le.pos);
      return true;
    case KeyName::kHome:
      le.pos = 0;
      return true;
    case KeyName::kEnd:
      le.pos = t.size();
      return true;
    case KeyName::kDelete:
      if (le.pos < t.size()) t.erase(le.pos, text::char_bytes(t, le.pos));
      return true;
    case KeyName::kChar: {
      const std::string s = codec_.to_sjis(key.text);
      // The converted text goes in whole or not at all, so no half character is stored: with room
      // for 10 bytes and 9 in use, a two-byte character is refused.
      if (t.size() + s.size() > room) return false;
      t.insert(le.pos, s);
      le.pos += s.size();
      return true;
    }
    case KeyName::kByte:
      break;
    default:
      return false;
  }
  const unsigned char c = key.byte;
  // Terminals send either 08h or 7Fh for Backspace, so both delete the character before the
  // cursor.
  if (c == 0x08 || c == 0x7F) {
    if (le.pos == 0) return false;
    const size_t start = text::char_start(t, le.pos - 1);
    t.erase(start, le.pos - start);
    le.pos = start;
    return true;
  }
  // Bytes from 80h up are taken raw only when the codec passes bytes through; otherwise such text
  // comes in as kChar and is converted above. Other control bytes are ignored.
  if ((c >= 0x20 && c < 0x7F) || (c >= 0x80 && codec_.passthrough())) {
    if (t.size() + 1 > room) return false;
    t.insert(le.pos, 1, static_cast<char>(c));
    ++le.pos;
    return true;
  }
  return false;
}

// The edit state is a local that edit_key and draw_line_input reach through line_, so line_ is set
// before the first wait and cleared before le ends. The caller's line changes only on Enter; Esc
// or a closed terminal leaves it as it was.
bool ScreenUi::line_input(std::string_view prompt, std::string& line, size_t max_bytes, unsigned field_width) {
  const size_t room = max_bytes;
  LineEdit le;
  le.prompt = prompt;
  le.text = line.substr(0, text::cut_at_char(line, room));
  le.pos = le.text.size();
  le.field_width = field_width;
  line_ = &le;
  bool confirmed = false;
  for (;;) {
    const Key k = wait_key();
    if (k.name == KeyName::kEscape || k.name == KeyName::kClosed) break;
    if (k.name == KeyName::kByte && (k.byte == 0x0D || k.byte == 0x0A)) {
      confirmed = true;
      break;
    }
    edit_key(k, room);
  }
  line_ = nullptr;
  if (confirmed) line = le.text;
  return confirmed;
}

void ScreenUi::draw_line_input(Frame& f, int row) {
  LineEdit& le = *line_;
  const int cols = f.cols();
  f.fill_row(row, false);
  // The prompt leaves room for at least a few columns of field.
  int col = put_sjis(f, row, 0, le.prompt, std::max(0, cols - 8), false);
  // With 80 columns and a prompt that ends at column 10, the field gets 69. A field_width of 20
  // then narrows it to 20, while 0 sets no limit. At least one column is kept even when the prompt
  // fills the row.
  int field = cols - col - 1;
  if (le.field_width > 0) field = std::min(field, static_cast<int>(le.field_width));
  field = std::max(field, 1);
  // Screen columns between two byte offsets. Bytes cannot be counted instead, because the codec
  // gives each glyph its own width and length.
  auto width_of = [this, &le](size_t a, size_t b) {
    int w = 0;
    for (size_t i = a; i < b;) {
      const Glyph g = codec_.glyph(le.text.data() + i, le.text.size() - i);
      w += g.width;
      i += static_cast<size_t>(g.bytes);
    }
    return w;
  };
  // Scroll the field sideways so the cursor stays in it.
  if (le.pos < le.first) le.first = le.pos;
  while (le.first < le.pos && width_of(le.first, le.pos) >= field) le.first += text::char_bytes(le.text, le.first);
  const int end = put_sjis(f, row, col, std::string_view(le.text).substr(le.first), col + field, false);
  (void)end;
  // The scrolling above keeps the width before the cursor under field, so in a field of 20 columns
  // the cursor is at most 19 columns from its start.
  f.set_cursor(row, col + width_of(le.first, le.pos));
}

// Returns the item's number from 1, or 0 when the menu was cancelled. As with line_, menu_ points
// to a local only while the loop runs, and items has to outlive the call because mb keeps its
// address.
unsigned ScreenUi::menu(std::string_view title, const std::vector<std::string_view>& items) {
  MenuBox mb;
  mb.title = title;
  mb.items = &items;
  menu_ = &mb;
  unsigned result = 0;
  const size_t n = items.size();
  for (;;) {
    const Key k = wait_key();
    if (k.name == KeyName::kEscape || k.name == KeyName::kClosed) break;
    // With no items only Esc or a closed terminal ends the loop; this also keeps n - 1 below from
    // wrapping.
    if (n == 0) continue;
    // The choice wraps at both ends: of 3 items, Up from 0 goes to 2 and Down from 2 goes to 0.
    if (k.name == KeyName::kUp) mb.chosen = mb.chosen == 0 ? n - 1 : mb.chosen - 1;
    if (k.name == KeyName::kDown) mb.chosen = mb.chosen + 1 == n ? 0 : mb.chosen + 1;
    if (k.name == KeyName::kHome || k.name == KeyName::kPageUp) mb.chosen = 0;
    if (k.name == KeyName::kEnd || k.name == KeyName::kPageDown) mb.chosen = n - 1;
    if (k.name != KeyName::kByte) continue;
    if (k.byte == 0x0D || k.byte == 0x0A) {
      result = static_cast<unsigned>(mb.chosen + 1);
      break;
    }
    // A key that is no letter becomes -2, so it cannot match an item without a letter, which gives
    // -1. A letter picks its item at once, without Enter, and the first item wins when two share
    // it.
    const int letter = std::isalpha(k.byte) ? std::toupper(k.byte) : -2;
    const auto it = std::find_if(items.begin(), items.end(),
                                 [letter](std::string_view item) { return item_letter(item) == letter; });
    if (it != items.end()) {
      result = static_cast<unsigned>(it - items.begin() + 1);
      break;
    }
  }
  menu_ = nullptr;
  return result;
}

void ScreenUi::draw_menu(Frame& f, int first_row, int rows) {
  const MenuBox& mb = *menu_;
  const std::vector<std::string_view>& items = *mb.items;
  const Borders& bd = codec_.passthrough() ? kAsciiBorders : kLineBorders;
  auto width_of = [this](std::string_view s) {
    int w = 0;
    for (size_t i = 0; i < s.size();) {
      const Glyph g = codec_.glyph(s.data() + i, s.size() - i);
      w += g.width;
      i += static_cast<size_t>(g.bytes);
    }
    return w;
  };
  // The title gets a blank column's worth of room on each side; the items use the full inner
  // width. The box is then cut to the screen less its two borders.
  int inner = width_of(mb.title) + 2;
  for (std::string_view item : items) inner = std::max(inner, width_of(item));
  inner = std::min(inner, f.cols() - 2);
  // At least one row is drawn, even for an empty menu, which is why the drawing loop checks i
  // against items.size().
  const int shown = std::max(1, std::min(static_cast<int>(items.size()), rows - 2));
  MenuBox& m = *menu_;
  // Scrolls just far enough to show the choice: with 5 rows shown, top 0 and choice 7, top becomes
  // 3 and items 3 to 7 are seen. top stays in the MenuBox, so the list keeps its place between
  // draws.
  if (m.chosen < m.top) m.top = m.chosen;
  if (m.chosen >= m.top + static_cast<size_t>(shown)) m.top = m.chosen - static_cast<size_t>(shown) + 1;
  const int top = first_row + std::max(0, (rows - shown - 2) / 2);
  // Centres the box with its borders: with 80 columns and an inner width of 20, left is 29 and
  // right is 50.
  const int left = std::max(0, (f.cols() - inner - 2) / 2);
  const int right = left + inner + 1;

  f.put(top, left, bd.top_left, 1);
  for (int c = left + 1; c < right; ++c) f.put(top, c, bd.across, 1);
  f.put(top, right, bd.top_right, 1);
  put_sjis(f, top, left + 1 + std::max(0, (inner - width_of(mb.title)) / 2), mb.title, right, false, true);
  for (int k = 0; k < shown; ++k) {
    const int row = top + 1 + k;
    const size_t i = m.top + static_cast<size_t>(k);
    const bool chosen = i == m.chosen;
    f.put(row, left, bd.down, 1);
    // Blanks fill the row before the item is put over them, so the mark of the chosen row spans
    // the whole inner width and not just its text.
    for (int c = left + 1; c < right; ++c) f.put(row, c, " ", 1, chosen);
    if (i < items.size()) put_sjis(f, row, left + 1, items[i], right, chosen);
    f.put(row, right, bd.down, 1);
  }
  const int bottom = top + shown + 1;
  f.put(bottom, left, bd.bottom_left, 1);
  for (int c = left + 1; c < right; ++c) f.put(bottom, c, bd.across, 1);
  f.put(bottom, right, bd.bottom_right, 1);
  f.hide_cursor();
}

}  // namespace platform::editor
