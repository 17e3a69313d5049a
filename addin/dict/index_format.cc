// Table sizes, the character mapping and the hash of the index file.
#include "addin/dict/index_format.h"

#include "addin/dict/messages.h"
#include "addin/state/run_end.h"
#include "platform/text/key.h"

namespace addin::dict {

namespace {

struct SizeRow {
  uint32_t below;  // counts under this value ...
  uint32_t m;      // ... get this many slots (each a prime)
};
constexpr SizeRow kSizes[] = {
    {2000, 3989}, {4000, 9973}, {10000, 39989}, {20000, 79999}, {40000, 159979}, {100000, 399989}, {kMaxWords, 999983},
};

// 59^4, 59^3, 59^2, 59 modulo 2^16: the hash is a base-59 number.
constexpr uint16_t K4 = 0xE571, K3 = 0x2243, K2 = 0x0D99, K1 = 0x003B;

uint16_t v(const Word& s, int i) { return static_cast<uint16_t>(static_cast<unsigned char>(s[i]) - 63); }

}  // namespace

uint32_t table_size(uint32_t n) {
  for (const SizeRow& row : kSizes)
    if (n < row.below) return row.m;
  return 0;
}

void CalcMsize(Dictionary& dic, uint32_t n) {
  const uint32_t m = table_size(n);
  if (m == 0) end_run_with_message(msg::kTooBig);
  dic.ModSize = m;
}

void StrConv(const char* str, Word& str_conv) {
  int i = 0;
  for (; i < kWordSize - 1; ++i) {
    const unsigned char c = static_cast<unsigned char>(str[i]);
    str_conv[i] = static_cast<char>(platform::text::key_byte(c));
    if (c == 0) return;
  }
  str_conv[i] = '\0';
}

uint16_t hash_sum(const Word& s, int size) {
  // Products and sums wrap at 16 bits, as the stored tables were made.
  // Unsigned 32-bit products: two uint16_t would multiply as int and overflow.
  auto mul = [](uint16_t a, uint16_t b) { return static_cast<uint16_t>(uint32_t{a} * b); };
  uint16_t sum = 0;
  switch (size) {
    case 4:
      sum = static_cast<uint16_t>(sum + mul(v(s, 3), K1));
      [[fallthrough]];
    case 3:
      sum = static_cast<uint16_t>(sum + mul(v(s, 2), K2));
      [[fallthrough]];
    case 2:
      sum = static_cast<uint16_t>(sum + mul(v(s, 1), K3));
      [[fallthrough]];
    case 1:
      sum = static_cast<uint16_t>(sum + mul(v(s, 0), K4));
      break;
    default: {
      // Positions past the buffer cannot occur for real words (size < 240);
      // clamp so that a wrong size never reads outside it.
      auto at = [&](long long k) { return static_cast<int>(k < kWordSize ? k : kWordSize - 1); };
      const long long n = size < 0 ? 0 : size;
      sum = static_cast<uint16_t>(mul(v(s, 0), K4) + mul(v(s, at(n / 5)), K3) + mul(v(s, at(2 * n / 5)), K2) +
                                  mul(v(s, at(3 * n / 5)), K1) + v(s, at(4 * n / 5)));
    }
  }
  return sum;
}

uint32_t hash_of_sum(uint16_t sum, uint32_t m) {
  const int32_t signed_sum = static_cast<int16_t>(sum);
  const uint32_t value = static_cast<uint32_t>(signed_sum) + 6799u;  // 2^16 - K4, mod 2^32
  return value % m;
}

uint32_t hash(const Word& s, int size, uint32_t m) { return hash_of_sum(hash_sum(s, size), m); }

}  // namespace addin::dict
