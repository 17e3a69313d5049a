// The system's buffer sizes, shared by every part of the run's state.
#pragma once
#include <array>

#include "addin/host/adi.h"

namespace addin {

constexpr int kWordSize = 240;  // a word or headword and its NUL
constexpr int kNameSize = 80;   // a file name and its NUL
// A file name once the settings' place and the home directory are put
// in front of it, or an index in the cache directory.
constexpr int kPathSize = 4096;
constexpr int kDispSize = 6400;    // the display text
constexpr int kTwordSlots = 20;    // translation words offered for a choice
constexpr int kTwordSize = 75;     // a translation word (74 bytes) and its NUL
constexpr int kMenuItemSize = 80;  // " A| " + 74-byte word + " " + NUL fits

using Word = std::array<char, kWordSize>;
using Name = std::array<char, kNameSize>;
using Path = std::array<char, kPathSize>;
using Line = host::LineBuffer;  // 1600 bytes

}  // namespace addin
