// Key decoding from fed bytes.
#include "platform/editor/term_keys.h"

#include <gtest/gtest.h>

namespace platform::editor {
namespace {

// Feeds every chunk before the first read, then decodes until the source reports kClosed, which
// ends the list and is not part of it. A chunk boundary stands for a pause in typing, so the way a
// test splits its bytes can change the keys it gets.
std::vector<Key> keys_of(const std::vector<std::string>& chunks) {
  FedKeyBytes src;
  for (const auto& c : chunks) src.feed(c);
  std::vector<Key> keys;
  for (;;) {
    Key k = read_key(src);
    if (k.name == KeyName::kClosed) break;
    keys.push_back(k);
  }
  return keys;
}

TEST(TermKeys, NamedKeysAndConsoleCodes) {
  struct Case {
    std::string bytes;
    KeyName name;
    int code;
  } cases[] = {
      {"\x1b[A", KeyName::kUp, 0x00},       {"\x1bOB", KeyName::kDown, 0x00},
      {"\x1b[C", KeyName::kRight, 0x00},    {"\x1b[D", KeyName::kLeft, 0x00},
      {"\x1b[H", KeyName::kHome, 0x00},     {"\x1b[4~", KeyName::kEnd, 0x00},
      {"\x1b[5~", KeyName::kPageUp, 0x00},  {"\x1b[6~", KeyName::kPageDown, 0x00},
      {"\x1b[3~", KeyName::kDelete, 0x00},  {"\x1b[1;5C", KeyName::kRight, 0x00},
      {"\x1b[15~", KeyName::kSequence, 0x00}, {"\x1bOP", KeyName::kSequence, 0x00},
      {"\x1bx", KeyName::kSequence, 0x00},  {"\x1b", KeyName::kEscape, 0x1B},
      {"\x7f", KeyName::kByte, 0x08},       {"\n", KeyName::kByte, 0x0D},
      {"\r", KeyName::kByte, 0x0D},         {" ", KeyName::kByte, 0x20},
  };
  for (const Case& c : cases) {
    const auto keys = keys_of({c.bytes});
    // Dropping the first byte keeps a leading Esc out of the failure message. For a one-byte case
    // substr(1) is empty; an empty case would throw.
    ASSERT_EQ(1u, keys.size()) << c.bytes.substr(1);
    EXPECT_EQ(c.name, keys[0].name) << c.bytes.substr(1);
    // Plain bytes are translated too: 0x7F gives 0x08, and a line feed gives 0x0D just as a
    // carriage return does.
    EXPECT_EQ(c.code, console_key_code(keys[0])) << c.bytes.substr(1);
  }
}

TEST(TermKeys, LoneEscBeforeOtherKeysAndTwice) {
  // Esc, then after a pause '[': two keys, not a sequence.
  auto keys = keys_of({"\x1b", "[A"});
  ASSERT_EQ(3u, keys.size());
  EXPECT_EQ(KeyName::kEscape, keys[0].name);
  EXPECT_EQ('[', keys[1].byte);
  // With no pause between them, the first Esc is still a key alone and the second starts the
  // sequence for Down.
  keys = keys_of({"\x1b\x1b[B"});
  ASSERT_EQ(2u, keys.size());
  EXPECT_EQ(KeyName::kEscape, keys[0].name);
  EXPECT_EQ(KeyName::kDown, keys[1].name);
}

TEST(TermKeys, Utf8CharactersComeWhole) {
  const auto keys = keys_of({"a\xe6\x97\xa5\xc3\xa9", "\xe6"});
  ASSERT_EQ(4u, keys.size());
  EXPECT_EQ('a', keys[0].byte);
  EXPECT_EQ(KeyName::kChar, keys[1].name);
  EXPECT_EQ("\xe6\x97\xa5", keys[1].text);
  EXPECT_EQ("\xc3\xa9", keys[2].text);
  // A lead byte whose rest never comes stays a byte of its own.
  EXPECT_EQ(KeyName::kByte, keys[3].name);
  EXPECT_EQ(0xE6, keys[3].byte);
}

TEST(TermKeys, BrokenUtf8KeepsTheNextByte) {
  // 'q' cannot continue a UTF-8 character, so 0xE6 becomes a byte key and 'q' must not be
  // swallowed with it.
  const auto keys = keys_of({"\xe6q"});
  ASSERT_EQ(2u, keys.size());
  EXPECT_EQ(0xE6, keys[0].byte);
  EXPECT_EQ('q', keys[1].byte);
}

}  // namespace
}  // namespace platform::editor
