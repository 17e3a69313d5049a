// What is written into the text, and the translation words offered.
#pragma once
#include <array>
#include <cstdint>

#include "addin/host/adi.h"
#include "addin/state/limits.h"

namespace addin {

// An item written into the display text, for the item cap and so that no
// item is written twice (Base, Senses, Items).
struct TextItem {
  uint16_t at = 0, size = 0;  // in str_disp
};
constexpr int kTextItems = 64;

struct Output {
  Line str_j{};  // this dictionary's assembled text
  std::array<char, kDispSize> str_disp{};
  std::array<TextItem, kTextItems> text_item{};
  int text_items = 0;
  int item_limit = 0;   // when not 0, text_items stops there (the parts of a word share the cap)
  int items_floor = 0;  // text_items when this word or part began: its first item goes in whatever Width says
  bool cut = false;     // the last meaning assembled lost items to Items or Width
  std::array<std::array<char, kTwordSize>, kTwordSlots> str_tword{};
  std::array<char, 2> MaxTw{};
  std::array<std::array<char, kMenuItemSize>, kTwordSlots> str_tw{};
  int Wno = 0;
  host::USERMENU menu{};  // the menu description (p)
};

inline void clear_display(Output& out) {
  out.str_disp[0] = '\0';
  out.text_items = 0;
  out.item_limit = 0;
  out.items_floor = 0;
}

}  // namespace addin
