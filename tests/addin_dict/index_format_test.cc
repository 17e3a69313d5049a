// Table sizes, mapping, hash and number packing of the index file.
#include "addin/dict/index_format.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/addin_dict/dict_fixture.h"

namespace {

using addin::dict::hash;
using addin::dict::StrConv;

// The hash is taken of the converted word, so StrConv has to run first. It replaces bytes one for
// one, which is why the size of the original word still fits.
uint32_t hash_of(const std::string& word, uint32_t m) {
  addin::Word conv{};
  StrConv(word.c_str(), conv);
  return hash(conv, static_cast<int>(word.size()), m);
}

TEST(HashTest, WorkedValues) {
  struct Case {
    const char* word;
    uint32_t m, expected;
  } cases[] = {
      {"a", 3989, 1876},
      {"a", 9973, 7858},
      {"A", 3989, 208},
      {"@", 3989, 0},
      {"@", 999983, 0},
      {"@", 9973, 0},
      {"abc", 3989, 3348},
      {"abc", 39989, 11326},
      {"look+up", 3989, 697},
      {"international", 3989, 1271},
      {"", 3989, 2145},
      // A first byte below '?' makes a factor near 2^16 (no int overflow).
      {".com", 3989, 2160},
      {"(a)", 3989, 2588},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, hash_of(c.word, c.m)) << c.word << " M=" << c.m;
}

TEST(HashTest, DigitsHashLikeLettersAndOnlyFivePositionsCount) {
  // StrConv turns 1 into q, 9 into y and 0 into p, so "1990" is hashed as "qyyp".
  EXPECT_EQ(hash_of("qyyp", 3989), hash_of("1990", 3989));
  EXPECT_NE(hash_of("pyyp", 3989), hash_of("1990", 3989));
  // size 10: positions 0, 2, 4, 6, 8 only.
  EXPECT_EQ(hash_of("aXbXcXdXeX", 79999), hash_of("aYbYcYdYeY", 79999));
  // The e at position 8 is one of the five that count, so changing it to f changes the hash, while
  // the X at the odd positions above did not matter.
  EXPECT_NE(hash_of("aXbXcXdXeX", 79999), hash_of("aXbXcXdXfX", 79999));
}

TEST(StrConvTest, MapsSignsAndDigits) {
  addin::Word conv{};
  // The four signs and the digits change; the capital Z and the two-byte Shift-JIS character stay
  // as they are.
  StrConv("a&b'c+d-e0189Z\x81\x40", conv);
  EXPECT_STREQ("a[b\\c]d^epqxyZ\x81\x40", conv.data());
  // Never runs past the buffer, always terminated.
  const std::string long_word(400, 'x');
  StrConv(long_word.c_str(), conv);
  // 400 characters are cut to 239, followed by the terminator.
  EXPECT_EQ(239u, std::strlen(conv.data()));
}

TEST(PackingTest, BigEndianBytes) {
  unsigned char w[4] = {};
  // A0 and FF have the top bit set, so reading them back as signed bytes would spoil the bytes
  // above them.
  addin::dict::put_be32(w, 0x0102A0FFu);
  EXPECT_EQ(0, std::memcmp(w, "\x01\x02\xA0\xFF", 4));
  EXPECT_EQ(0x0102A0FFu, addin::dict::get_be32(w));
  EXPECT_EQ(0xFFFFFFFFu, addin::dict::get_be32(reinterpret_cast<const unsigned char*>("\xFF\xFF\xFF\xFF")));
}

TEST(TableSizeTest, RowsAndFileLength) {
  // The counts come in pairs around each limit: 1999 still gives 3989 and 2000 already 9973. From
  // 500000 on the size is 0, meaning there is no table for so many words.
  struct Case {
    uint32_t n, m;
  } cases[] = {{0, 3989},        {1999, 3989},     {2000, 9973},    {3999, 9973},    {4000, 39989},   {9999, 39989},
               {10000, 79999},   {19999, 79999},   {20000, 159979}, {39999, 159979}, {40000, 399989}, {99999, 399989},
               {100000, 999983}, {499999, 999983}, {500000, 0},     {0xFFFFFFFFu, 0}};
  for (const Case& c : cases) EXPECT_EQ(c.m, addin::dict::table_size(c.n)) << c.n;
  // 16 + 8 * 3989 + 1 = 31929, the same layout that hand_index fills.
  EXPECT_EQ(31929u, addin::dict::index_file_size(3989));
  EXPECT_EQ(79801u, addin::dict::index_file_size(9973));
}

class CalcMsizeTest : public dict_test::DictTest {};

TEST_F(CalcMsizeTest, TooManyWordsEndsTheRun) {
  addin::dict::CalcMsize(r.dic, 499999);
  EXPECT_EQ(999983u, r.dic.ModSize);
  EXPECT_THROW(addin::dict::CalcMsize(r.dic, 500000), addin::RunEnd);
  // The single message also shows that the accepted count of 499999 gave no notice.
  EXPECT_EQ(std::vector<std::string>{"msg0 Filesize is too big! "}, msgs());
}

// Checks the sjis helper against bytes written out by hand: 19 characters of two bytes each, 38 in
// all. The array has no terminator, so its length is passed explicitly.
TEST(MessageBytesTest, JapaneseNoticeIsShiftJis) {
  // "次回起動時に索引ファイルに登録します。"
  const unsigned char expected[] = {0x8e, 0x9f, 0x89, 0xf1, 0x8b, 0x4e, 0x93, 0xae, 0x8e, 0x9e, 0x82, 0xc9, 0x8d,
                                    0xf5, 0x88, 0xf8, 0x83, 0x74, 0x83, 0x40, 0x83, 0x43, 0x83, 0x8b, 0x82, 0xc9,
                                    0x93, 0x6f, 0x98, 0x5e, 0x82, 0xb5, 0x82, 0xdc, 0x82, 0xb7, 0x81, 0x42};
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(expected), sizeof expected),
            testing_support::sjis("次回起動時に索引ファイルに登録します。"));
}

}  // namespace
