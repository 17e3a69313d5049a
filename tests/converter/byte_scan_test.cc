// The lane-wise scanner must find exactly the bytes a plain loop finds, at
// every length and alignment around its sixteen-byte lanes, and never look
// at the slack past the end it is given.
#include "converter/byte_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace converter {
namespace {

TEST(ForEachOf, FindsWhatAPlainLoopFinds) {
  std::string text;
  for (int i = 0; i < 70; ++i) text += "ab/\x82;x ,\x2f"[i * 7 % 10];
  text += std::string(kSlack, '/');  // slack that would be found if looked at
  for (std::size_t start = 0; start < 3; ++start) {
    for (std::size_t len = 0; start + len + kSlack <= text.size(); ++len) {
      const char* p = text.data() + start;
      std::vector<std::size_t> want, got;
      for (std::size_t i = 0; i < len; ++i)
        if (p[i] == '/' || p[i] == ';') want.push_back(i);
      EXPECT_EQ(len, for_each_of(p, len, '/', ';', [&](std::size_t i) {
                  got.push_back(i);
                  return true;
                }));
      EXPECT_EQ(want, got) << "start " << start << " len " << len;
      EXPECT_EQ(want.empty() ? len : want[0], find_first_of(p, len, '/', ';'));
    }
  }
}

TEST(ForEachOf, StopsWhenAsked) {
  const std::string text(40 + kSlack, '/');
  std::size_t calls = 0;
  EXPECT_EQ(20u, for_each_of(text.data(), 40, '/', '/', [&](std::size_t i) {
              ++calls;
              return i < 20;
            }));
  EXPECT_EQ(21u, calls);  // 0 to 20
}

TEST(CopyBytes, CopiesEveryLength) {
  std::string src = "0123456789abcdefghijklmnopqrstuvwxyz";
  const std::size_t size = src.size();
  src += std::string(kSlack, '#');
  for (std::size_t n = 0; n <= size; ++n) {
    std::string dst(size + kSlack, '.');
    copy_bytes(dst.data(), src.data(), n);
    EXPECT_EQ(src.substr(0, n), dst.substr(0, n)) << n;
    // At most kSlack - 1 bytes past the end are written over.
    EXPECT_EQ(std::string(size - n + 1, '.'), dst.substr(n + kSlack - 1)) << n;
  }
}

}  // namespace
}  // namespace converter
