// The block scanner must find exactly the bytes a plain loop finds, at every
// length and alignment around its sixteen-byte blocks.
#include "converter/byte_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace converter {
namespace {

TEST(ForEachOf, FindsWhatAPlainLoopFinds) {
  std::string text;
  for (int i = 0; i < 70; ++i) text += "ab/\x82;x ,\x2f"[i * 7 % 10];
  for (std::size_t start = 0; start < 3; ++start) {
    for (std::size_t len = 0; start + len <= text.size(); ++len) {
      const char* p = text.data() + start;
      std::vector<std::size_t> want, got;
      for (std::size_t i = 0; i < len; ++i)
        if (p[i] == '/' || p[i] == ';') want.push_back(i);
      for_each_of(p, len, '/', ';', [&](std::size_t i) {
        got.push_back(i);
        return true;
      });
      EXPECT_EQ(want, got) << "start " << start << " len " << len;
    }
  }
}

TEST(ForEachOf, StopsWhenAsked) {
  const std::string text(40, '/');
  std::size_t calls = 0;
  for_each_of(text.data(), text.size(), '/', '/', [&](std::size_t i) {
    ++calls;
    return i < 20;
  });
  EXPECT_EQ(21u, calls);  // 0 to 20
}

TEST(CopyBytes, CopiesEveryShortLength) {
  const std::string src = "0123456789abcdefghijklmnopqrstuvwxyz";
  for (std::size_t n = 0; n <= src.size(); ++n) {
    std::string dst(src.size(), '.');
    copy_bytes(dst.data(), src.data(), n);
    EXPECT_EQ(src.substr(0, n) + std::string(src.size() - n, '.'), dst) << n;
  }
}

}  // namespace
}  // namespace converter
