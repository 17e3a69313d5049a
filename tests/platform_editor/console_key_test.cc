// Console key codes of terminal keys, decoded from fed bytes.
#include "platform/editor/console_key.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform::editor {
namespace {

using platform::terminal::FedKeyBytes;
using platform::terminal::Key;
using platform::terminal::KeyName;

// Collects keys until the source reports kClosed, which is left out of the result. The loop has no
// other way out, so read_key must report it once the fed bytes are used up.
std::vector<Key> keys_of(const std::vector<std::string>& chunks) {
  FedKeyBytes src;
  for (const auto& c : chunks) src.feed(c);
  std::vector<Key> keys;
  for (;;) {
    Key k = platform::terminal::read_key(src);
    if (k.name == KeyName::kClosed) break;
    keys.push_back(k);
  }
  return keys;
}

TEST(ConsoleKey, NamedKeysAndConsoleCodes) {
  struct Case {
    std::string bytes;
    KeyName name;
    // Cursor and function keys have no single byte and give 0; Escape gives its own 1Bh. Two bytes
    // are translated: 7Fh from the Backspace key becomes 08h, and a line feed becomes 0Dh like
    // Enter.
    int code;
  } cases[] = {
      {"\x1b[A", KeyName::kUp, 0x00},         {"\x1bOB", KeyName::kDown, 0x00},
      {"\x1b[C", KeyName::kRight, 0x00},      {"\x1b[D", KeyName::kLeft, 0x00},
      {"\x1b[H", KeyName::kHome, 0x00},       {"\x1b[4~", KeyName::kEnd, 0x00},
      {"\x1b[5~", KeyName::kPageUp, 0x00},    {"\x1b[6~", KeyName::kPageDown, 0x00},
      {"\x1b[3~", KeyName::kDelete, 0x00},    {"\x1b[1;5C", KeyName::kRight, 0x00},
      {"\x1b[15~", KeyName::kSequence, 0x00}, {"\x1bOP", KeyName::kSequence, 0x00},
      {"\x1bx", KeyName::kSequence, 0x00},    {"\x1b", KeyName::kEscape, 0x1B},
      {"\x7f", KeyName::kByte, 0x08},         {"\n", KeyName::kByte, 0x0D},
      {"\r", KeyName::kByte, 0x0D},           {" ", KeyName::kByte, 0x20},
  };
  for (const Case& c : cases) {
    const auto keys = keys_of({c.bytes});
    // One key must take the whole sequence. If "\x1b[1;5C" were cut short, its tail would arrive
    // as typed characters. substr(1) keeps the raw ESC out of the failure message; a one-byte case
    // prints as empty.
    ASSERT_EQ(1u, keys.size()) << c.bytes.substr(1);
    EXPECT_EQ(c.name, keys[0].name) << c.bytes.substr(1);
    EXPECT_EQ(c.code, console_key_code(keys[0])) << c.bytes.substr(1);
  }
}

}  // namespace
}  // namespace platform::editor
