// What is written into the text, and the translation words offered.
#pragma once
#include <array>

#include "addin/host/adi.h"
#include "addin/state/limits.h"

namespace addin {

struct Output {
  Line str_j{};  // this dictionary's assembled text
  std::array<char, kDispSize> str_disp{};
  std::array<std::array<char, kTwordSize>, kTwordSlots> str_tword{};
  std::array<char, 2> MaxTw{};
  std::array<std::array<char, kMenuItemSize>, kTwordSlots> str_tw{};
  int Wno = 0;
  host::USERMENU menu{};  // the menu description (p)
};

}  // namespace addin
