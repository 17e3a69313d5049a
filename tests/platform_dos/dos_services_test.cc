// The DOS-service stand-ins: far pointers, file date and time, console text.
#include <gtest/gtest.h>
#include <sys/time.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "platform/dos/console.h"
#include "platform/dos/far_ptr.h"
#include "platform/dos/file_time.h"
#include "platform/dos/int21.h"
#include "platform/text/display_codec.h"
#include "tests/support/scratch.h"

using namespace platform::dos;
using platform::text::to_codeset;

namespace {

TEST(FarPointers, RoundTripAndReuseTheirWindow) {
  EXPECT_TRUE(to_far(nullptr).is_null());
  EXPECT_EQ(nullptr, from_far(0, 0));
  EXPECT_EQ(nullptr, from_far(0xFFFF, 0x1234)) << "an unknown segment";

  // Three windows' worth of bytes hold a 64 KiB boundary wherever the array starts. base lies at
  // most 65536 bytes in, so base + 65536 is still inside the array.
  static char data[3 * 65536];
  std::vector<char> heap(100);
  int local = 0;
  for (const void* p : {static_cast<const void*>(data), static_cast<const void*>(data + 70000),
                        static_cast<const void*>(&heap[99]), static_cast<const void*>(&local)}) {
    const FarPtr fp = to_far(p);
    EXPECT_GE(fp.seg, 1);
    EXPECT_EQ(p, from_far(fp));
    // Asking again for the same address must not use up another segment number, or pointers
    // converted earlier and later could not be compared by segment.
    EXPECT_EQ(fp.seg, to_far(p).seg) << "the window is numbered once";
  }
  // Two addresses in one 64 KiB window share the segment; offsets differ.
  char* base = data + (65536 - reinterpret_cast<uintptr_t>(data) % 65536);
  EXPECT_EQ(to_far(base).seg, to_far(base + 65535).seg);
  EXPECT_EQ(0, to_far(base).off);
  EXPECT_EQ(0xFFFF, to_far(base + 65535).off);
  // base + 65535 is the last byte of its window at offset FFFFh; one byte further a new segment
  // begins.
  EXPECT_NE(to_far(base).seg, to_far(base + 65536).seg);
  // A text read through its far pointer runs past the end of the window.
  std::memcpy(base + 65534, "abcd", 5);
  // The text starts at offset FFFEh: "ab" fills the window's last two bytes, while "cd" and the
  // NUL lie in the next. from_far must give the plain address, with no wrap back to offset 0.
  EXPECT_STREQ("abcd", static_cast<const char*>(from_far(to_far(base + 65534))));
}

TEST(FarPointers, SegreadNamesStaticLocalAndCodeSegments) {
  SREGS s;
  segread(s);
  EXPECT_NE(0, s.ds);
  EXPECT_EQ(s.ds, s.es);
  EXPECT_NE(0, s.ss);
  EXPECT_NE(0, s.cs);
  SREGS again;
  segread(again);
  EXPECT_EQ(s.ds, again.ds);
  EXPECT_EQ(s.cs, again.cs);
}

TEST(Interrupt, WithoutAHandlerRegistersComeBackAsTheyWent) {
  REGS in;
  in.ax = 0x20CA;
  in.cx = 0x454C;
  REGS out;
  int86(in, out);
  EXPECT_EQ(0x20CA, out.ax);
  // Static, so that the handler can count without capturing anything.
  static int calls = 0;
  Int21Handler old = set_int21_handler([](REGS& r, SREGS& s) {
    ++calls;
    r.ax = 0x454C;
    s.es = 7;
  });
  SREGS s;
  int86x(in, out, s);
  EXPECT_EQ(0x454C, out.ax);
  EXPECT_EQ(7, s.es);
  EXPECT_EQ(1, calls);
  // The handler is global to the process, so the previous one is put back for the tests that run
  // after this.
  set_int21_handler(old);
}

// The packed date and time of a file whose modification time is t.
FileTime time_of(const testing_support::ScratchDir& dir, time_t t) {
  const std::string path = dir.file("f");
  dir.write("f", "x");
  // utimes takes the access time first, then the modification time; both are set to t.
  struct timeval tv[2] = {{t, 0}, {t, 0}};
  EXPECT_EQ(0, utimes(path.c_str(), tv));
  FileTime ft;
  std::FILE* fp = std::fopen(path.c_str(), "rb");
  EXPECT_TRUE(getftime(fp, ft));
  std::fclose(fp);
  return ft;
}

TEST(FileTimes, LocalTimePackedAndClampedTo1980Through2107) {
  // In a POSIX TZ string the sign is reversed: JST-9 is nine hours ahead of UTC. It needs no zone
  // files, and tzset makes the C library take it up.
  setenv("TZ", "JST-9", 1);
  tzset();
  testing_support::ScratchDir dir;
  // The date packs years since 1980, month and day as 7, 4 and 5 bits; the time packs hours,
  // minutes and seconds halved as 5, 6 and 5. So 12:04:06 ends in 3, and 127 is the last year that
  // fits: 1980 + 127 = 2107.
  const struct {
    time_t t;
    uint16_t date, time;
  } cases[] = {
      // 2000-01-02 03:04:06 UTC is 12:04:06 in Tokyo.
      {946782246, (20 << 9) | (1 << 5) | 2, (12 << 11) | (4 << 5) | 3},
      // 1970: held to 1980, month and day as they were.
      {0, (0 << 9) | (1 << 5) | 1, (9 << 11)},
      // 2200-06-15 00:00:00 UTC: held to 2107.
      {7272374400, (127 << 9) | (6 << 5) | 15, (9 << 11)},
  };
  for (const auto& c : cases) {
    const FileTime ft = time_of(dir, c.t);
    EXPECT_EQ(c.date, ft.date) << c.t;
    EXPECT_EQ(c.time, ft.time) << c.t;
  }
  FileTime ft;
  EXPECT_FALSE(getftime(nullptr, ft));
  unsetenv("TZ");
  tzset();
}

TEST(ConsoleText, ShiftJisInTheTerminalsCharacterSet) {
  // "Elis Adi ではありません。"
  const std::string msg = "Elis Adi \x82\xC5\x82\xCD\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81\x42";
  EXPECT_EQ("Elis Adi ではありません。", to_codeset(msg, "UTF-8", false));
  EXPECT_EQ(msg, to_codeset(msg, "SHIFT_JIS", false)) << "a Shift-JIS terminal takes the bytes";
  EXPECT_EQ(msg, to_codeset(msg, "CP932", false));
  // Plain JIS tables turn 81h 60h into the wave dash U+301C, CP932 into the fullwidth tilde
  // U+FF5E.
  EXPECT_EQ("～", to_codeset("\x81\x60", "UTF-8", false));  // the CP932 form
  // 5Ch must stay a backslash; strict Shift-JIS tables read it as a yen sign.
  EXPECT_EQ("a\\b", to_codeset("a\\b", "UTF-8", false));
  // Rule characters draw as one line-drawing character each.
  EXPECT_EQ("──x", to_codeset("\x86\x44\x85\x40x", "UTF-8", false));
  // Bytes with no mapping are kept, or shown.
  EXPECT_EQ(
      "a\xFF"
      "b",
      to_codeset("a\xFF"
                 "b",
                 "UTF-8", false));
  // The last argument picks hex in angle brackets over the raw byte. The literal is split because
  // "\xFFb" would take the b as another hex digit.
  EXPECT_EQ("a<FF>b", to_codeset("a\xFF"
                                 "b",
                                 "UTF-8", true));
  EXPECT_EQ("z\x82", to_codeset("z\x82", "UTF-8", false)) << "a lead byte at the end";
}

TEST(ConsoleText, OutputLeavesTheProcessLocaleAlone) {
  setenv("LC_ALL", "C.UTF-8", 1);
  testing::internal::CaptureStdout();
  console_write("ok\n", 3);
  EXPECT_EQ("ok\n", testing::internal::GetCapturedStdout());
  // Passing nullptr only queries the locale. Had the write called setlocale to learn the
  // terminal's character set, LC_CTYPE would now follow LC_ALL, and isalpha and its kind could
  // judge bytes differently.
  EXPECT_STREQ("C", std::setlocale(LC_CTYPE, nullptr)) << "byte classes of the add-in stay those of C";
  unsetenv("LC_ALL");
}

}  // namespace
