// The final write: what reaches the editor for each Mode and Select.
#include "addin/final_write.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "addin/in_text_choice.h"
#include "addin/selection.h"
#include "addin/state/run.h"
#include "platform/dos/console.h"
#include "tests/support/fake_host.h"

namespace {

// The host calls as short readable lines.
std::vector<std::string> trace(const testing_support::FakeHost& h) {
  // Calls of any other kind are dropped, so the tests compare just these four. None of the exact
  // bx values tested first has 03 as its low byte, so the order of the branches does not matter.
  std::vector<std::string> out;
  char buf[64];
  for (const auto& c : h.calls) {
    const auto& g = c.regs;
    if (g.bx == 0x1404) {
      // dx is the line and cx the column, both counted from 1.
      std::snprintf(buf, sizeof buf, "cursor %u %u", g.dx, g.cx);
      out.push_back(buf);
    } else if (g.bx == 0x0204) {
      out.push_back("inps " + c.text);
    } else if (g.bx == 0x0002) {
      std::snprintf(buf, sizeof buf, "cmd %04x %u", g.dx, g.cx);
      out.push_back(buf);
    } else if ((g.bx & 0xFF) == 0x03) {
      // The low byte of bx marks the kind and the high byte is the number shown: 0x0903 becomes
      // "sys 09".
      std::snprintf(buf, sizeof buf, "sys %02x", g.bx >> 8);
      out.push_back(buf);
    }
  }
  return out;
}

std::unique_ptr<addin::Run> run_with_word() {
  auto r = std::make_unique<addin::Run>();
  // "we run fast", cursor on the u of run: word at offset 3, 3 bytes.
  r->cap.csrX = 4;
  r->cap.csrY = 6;
  r->cap.pw = 1;
  r->cap.size = 3;
  std::strcpy(r->out.str_disp.data(), "M1,M2 || M3");
  std::strcpy(r->out.str_tword[0].data(), "M1");
  std::strcpy(r->out.str_tword[1].data(), "M2");
  return r;
}

// The host is local, so each write starts with an empty record of calls.
std::vector<std::string> write_with(addin::Run& r) {
  testing_support::FakeHost host;
  addin::final_write(r.cfg, r.cap, r.out.str_disp.data());
  return trace(host);
}

TEST(FinalWrite, DecorationsByMode) {
  struct Case {
    int mode;
    std::vector<std::string> inps;
  };
  // Mode 3 has an opening piece but no closing one, and then no empty insert appears in the trace.
  // Values outside 1 to 4 write the text bare.
  const Case cases[] = {
      {1, {"inps ( ", "inps M1,M2 || M3", "inps  )"}},
      {2, {"inps \x81\x79 ", "inps M1,M2 || M3", "inps  \x81\x7a"}},
      {3, {"inps \t\t", "inps M1,M2 || M3"}},
      {4, {"inps  /// ", "inps M1,M2 || M3", "inps  / "}},
      {0, {"inps M1,M2 || M3"}},
      {5, {"inps M1,M2 || M3"}},
      {-1, {"inps M1,M2 || M3"}},
  };
  for (const Case& c : cases) {
    auto r = run_with_word();
    r->cfg.Mode = c.mode;
    // The cursor is placed before the first insert and put back to the same place after the two
    // sys calls.
    std::vector<std::string> want = {"cursor 7 7"};
    want.insert(want.end(), c.inps.begin(), c.inps.end());
    for (const char* tail : {"sys 03", "sys 09", "cursor 7 7"}) want.push_back(tail);
    EXPECT_EQ(write_with(*r), want) << "Mode " << c.mode;
  }
}

TEST(MenuChoice, TheChosenWordIsWritten) {
  auto r = run_with_word();
  r->cfg.str_sel[0] = '2';
  testing_support::FakeHost host;
  host.menu_cx = 0;
  // Choice 2 is the second word, str_tword[1], which is M2.
  host.menu_bx = 2;
  // A successful choice ends in RunEnd too, so the trace is read after the throw.
  EXPECT_THROW(addin::choose_from_menu(r->cfg, r->cap, r->out), addin::RunEnd);
  const std::vector<std::string> got = trace(host);
  const std::vector<std::string> want = {"cursor 7 7", "inps ( ", "inps M2",   "inps  )",
                                         "sys 03",     "sys 09",  "cursor 7 7"};
  ASSERT_GE(got.size(), want.size());
  // Only the last seven calls are compared, as showing the menu may add calls before them. Mode is
  // left as a fresh run has it, which gives the same brackets as Mode 1.
  EXPECT_EQ(std::vector<std::string>(got.end() - 7, got.end()), want);
}

// Enter pastes the word copied; with Tdel '1' the list is removed from
// column 1 of the line below the word's line before the screen is brought
// up to date.
TEST(InTextChoice, EnterPastesTheCopiedWord) {
  const platform::dos::KeyReader keys = platform::dos::set_key_reader([] { return platform::dos::kKeyEnter; });
  for (const bool tdel : {false, true}) {
    auto r = run_with_word();
    r->cfg.str_sel[0] = '1';
    r->cfg.str_tdel[0] = tdel ? '1' : '0';
    testing_support::FakeHost host;
    EXPECT_THROW(addin::choose_in_text(r->cfg, r->cap, r->out), addin::RunEnd);
    std::vector<std::string> got = trace(host);
    // What comes up to and including the copy command belongs to the choosing and is cut off,
    // leaving only the write.
    const auto copy = std::find(got.begin(), got.end(), "cmd 0442 1");
    ASSERT_NE(copy, got.end());
    got.erase(got.begin(), copy + 1);
    // The word arrives by the paste command 0542 between the brackets, where the menu choice
    // inserts it as text.
    const std::vector<std::string> head = {"cursor 7 7", "inps ( ", "cmd 0542 1", "inps  )"};
    const std::vector<std::string> tail = {"sys 03", "sys 09", "cursor 7 7"};
    // Guards the iterators and got[4] below: 4 + 3 entries, or 8 with Tdel.
    ASSERT_GE(got.size(), head.size() + tail.size() + (tdel ? 1 : 0)) << tdel;
    EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + 4), head) << tdel;
    EXPECT_EQ(std::vector<std::string>(got.end() - 3, got.end()), tail) << tdel;
    if (tdel) {
      EXPECT_EQ(got[4], "cursor 8 1");
    } else {
      EXPECT_EQ(got.size(), head.size() + tail.size());
    }
  }
  platform::dos::set_key_reader(keys);
}

TEST(FinalWrite, CursorOnDelimiterWritesAfterTheFollowingWord) {
  auto r = run_with_word();
  r->cap.csrX = 2;  // the blank before run
  // With pw -1 the word start is 2 - (-1) = 3, the same as with the cursor inside the word, so the
  // column is again 7.
  r->cap.pw = -1;
  r->cfg.Mode = 0;
  EXPECT_EQ(addin::insertion_column(r->cap), 7);
}

// A full display text gets no closing ',': its last word stays unended and
// is not offered, and a text with no word ended offers no menu at all.
TEST(MenuChoice, FullDisplayTextKeepsItsBytes) {
  struct Case {
    std::string disp;
    int words;
  };
  // Both texts are kDispSize - 1 bytes long, the first as 2 + (kDispSize - 3), so the terminator
  // takes the last byte. Only "a" is ended by a comma, hence 1 word and 0.
  const Case cases[] = {
      {"a," + std::string(addin::kDispSize - 3, 'b'), 1},
      {std::string(addin::kDispSize - 1, 'b'), 0},
  };
  for (const Case& c : cases) {
    testing_support::FakeHost host;
    auto r = run_with_word();
    r->cfg.str_sel[0] = '2';
    std::memcpy(r->out.str_disp.data(), c.disp.data(), c.disp.size() + 1);
    EXPECT_THROW(addin::choose_from_menu(r->cfg, r->cap, r->out), addin::RunEnd);
    EXPECT_EQ(c.words, r->out.Wno);
    EXPECT_TRUE(c.disp == r->out.str_disp.data());
    EXPECT_EQ(c.words > 0, !host.last_menu_block.empty()) << "menu shown";
  }
}

}  // namespace
