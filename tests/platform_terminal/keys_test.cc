// Key decoding from fed bytes.
#include "platform/terminal/keys.h"

#include <gtest/gtest.h>

namespace platform::terminal {
namespace {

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

TEST(Keys, LoneEscBeforeOtherKeysAndTwice) {
  // Esc, then after a pause '[': two keys, not a sequence.
  auto keys = keys_of({"\x1b", "[A"});
  ASSERT_EQ(3u, keys.size());
  EXPECT_EQ(KeyName::kEscape, keys[0].name);
  EXPECT_EQ('[', keys[1].byte);
  keys = keys_of({"\x1b\x1b[B"});
  ASSERT_EQ(2u, keys.size());
  EXPECT_EQ(KeyName::kEscape, keys[0].name);
  EXPECT_EQ(KeyName::kDown, keys[1].name);
}

TEST(Keys, Utf8CharactersComeWhole) {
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

TEST(Keys, BrokenUtf8KeepsTheNextByte) {
  const auto keys = keys_of({"\xe6q"});
  ASSERT_EQ(2u, keys.size());
  EXPECT_EQ(0xE6, keys[0].byte);
  EXPECT_EQ('q', keys[1].byte);
}

}  // namespace
}  // namespace platform::terminal
