// The register block that reaches the editor for each host operation.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "addin/host/adi.h"
#include "platform/dos/far_ptr.h"
#include "platform/protocol/host_protocol.h"
#include "tests/support/fake_host.h"

using namespace addin::host;
using testing_support::FakeHost;

namespace {

// Needs at least one recorded call. Fetch it again after each host call, as it refers to the
// newest record at that moment.
const testing_support::HostCall& last(const FakeHost& h) { return h.calls.back(); }

// AX is the same for all calls. BL selects the group of services and BH the function in it; for
// SysCmd BH is the argument itself, so 2 gives 0203h and 0Ah gives 0A03h.
TEST(HostCalls, EveryCallCarriesTheServiceAndItsFunctionCode) {
  FakeHost h;
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas below cannot capture anything and pass fixed
    // arguments.
    void (*call)();
    uint16_t bx;
  } cases[] = {
      {"Cmd", [] { Adi_Cmd(kCmdCursorRight, 3); }, 0x0002},
      {"SysCmd 2", [] { Adi_SysCmd(2); }, 0x0203},
      {"SysCmd 0Ah", [] { Adi_SysCmd(0x0A); }, 0x0A03},
      {"InpS", [] { Adi_InpS("x"); }, 0x0204},
      {"GetC", [] { Adi_GetC(); }, 0x0304},
      {"Msg", [] { Adi_Msg("m", 1); }, 0x1004},
      {"YesNo", [] { Adi_YesNo("q", 1); }, 0x1104},
      {"SetCursor", [] { Adi_SetCursor(5, 7); }, 0x1404},
      {"MakeColor", [] { Adi_MakeColor(0, 14); }, 0x1804},
      {"Locate", [] { Adi_Locate(3, 0, 0); }, 0x1904},
      {"Print", [] { Adi_Print("b", 1, 0); }, 0x1A04},
  };
  for (const Case& c : cases) {
    c.call();
    EXPECT_EQ(0x20CA, last(h).regs.ax) << c.what;
    EXPECT_EQ(c.bx, last(h).regs.bx) << c.what;
  }
}

TEST(HostCalls, ArgumentsGoIntoTheirRegisters) {
  FakeHost h;
  Adi_SetCursor(12, 34);
  EXPECT_EQ(12, last(h).regs.dx);
  EXPECT_EQ(34, last(h).regs.cx);

  Adi_Cmd(kCmdCursorDown, 5);
  EXPECT_EQ(0x0443, last(h).regs.dx);
  EXPECT_EQ(5, last(h).regs.cx);

  Adi_MakeColor(0xAB, 0xCD);
  EXPECT_EQ(0xABCD, last(h).regs.dx);  // first in DH, second in DL

  Adi_Locate(0x1234, 0x56, 0x78);
  EXPECT_EQ(0x1234, last(h).regs.dx);
  EXPECT_EQ(0x7856, last(h).regs.cx);  // second in CL, third in CH

  Adi_Print("banner", 0x0E, 0x01);
  // The third argument goes to CH and the second to CL: 01h and 0Eh make 010Eh.
  EXPECT_EQ(0x010E, last(h).regs.cx);
  EXPECT_EQ("banner", last(h).text);

  LineBuffer buf{};
  Adi_GetL(buf, 9);
  EXPECT_EQ(9, last(h).regs.cx);
  // The buffer travels as a far pointer in ES:DX, so it is turned back into a flat pointer before
  // the comparison.
  EXPECT_EQ(static_cast<void*>(buf.data()), platform::dos::from_far(last(h).sregs.es, last(h).regs.dx));
}

TEST(HostCalls, ByteArgumentsKeepTheOtherHalfOfTheirRegister) {
  FakeHost h;
  // The register block is shared and keeps its values between calls. The preset high byte shows
  // what a call that sets only CL leaves in CH.
  ELreg.cx = 0xAA00;
  Adi_Msg("text", 1);
  EXPECT_EQ(0xAA01, last(h).regs.cx);  // only CL is set
  EXPECT_EQ("text", last(h).text);
  EXPECT_EQ("msg1 text", h.messages.back());
}

TEST(HostCalls, StatTellsWhetherTheEditorAnswers) {
  {
    FakeHost h;
    EXPECT_EQ(1, Adi_Stat());
    EXPECT_EQ(0x454C, h.calls.back().regs.cx);
    EXPECT_EQ(0x0000, h.calls.back().regs.bx);
    EXPECT_EQ(0x02, jMajor);
    EXPECT_EQ(0x01, jMinor);
  }
  {
    FakeHost h;
    h.present = false;
    EXPECT_EQ(0, Adi_Stat());
  }
  EXPECT_EQ(0, Adi_Stat());  // nobody at the interrupt at all
}

TEST(HostCalls, StructurePointersAreAskedForOnce) {
  FakeHost h;
  // An earlier test may have left a pointer in the cache, and then the first call below would not
  // ask the host at all.
  reset_host_cache();
  // The fake answers GetSystemValue with ES:BX as it left them; give it a
  // real pointer through the registers it will read back.
  static unsigned char editinfo[33];
  const platform::dos::FarPtr fp = platform::dos::to_far(editinfo);
  ELsreg.es = fp.seg;
  ELreg.bx = fp.off;
  // The lambda stands in for the fake's handler during one call only. It cannot capture, which is
  // why the buffer it hands out is static.
  platform::dos::Int21Handler prev =
      platform::dos::set_int21_handler([](platform::dos::REGS& r, platform::dos::SREGS& s) {
        const platform::dos::FarPtr p = platform::dos::to_far(editinfo);
        if (r.bx == 0x0201) {
          s.es = p.seg;
          r.bx = p.off;
        }
      });
  const FarPtr a = Adi_GetEditInfo();
  // The fake's handler is back before the second call, so the lambda can no longer supply the
  // pointer; equal segment and offset show that the first answer was kept.
  platform::dos::set_int21_handler(prev);
  const FarPtr b = Adi_GetEditInfo();  // no handler needed: cached
  EXPECT_EQ(a.seg, b.seg);
  EXPECT_EQ(a.off, b.off);
  EXPECT_EQ(static_cast<const void*>(editinfo), static_cast<const void*>(edit_info(a)));
  // Drops the pointer to this test's buffer so that later tests do not receive it.
  reset_host_cache();
}

// Both requests use the same function code and differ only in DX. The block request still reaches
// the host after the edit request, so the two pointers are cached separately.
TEST(HostCalls, EditInfoAndBlockInfoAskForTheirValues) {
  FakeHost h;
  reset_host_cache();
  Adi_GetEditInfo();
  EXPECT_EQ(0x0201, h.calls.back().regs.bx);
  EXPECT_EQ(0x4345, h.calls.back().regs.dx);
  Adi_GetBlockInfo();
  EXPECT_EQ(0x4342, h.calls.back().regs.dx);
  reset_host_cache();
}

// The block is seven words: offset and segment of the prompt, offset and segment of the buffer,
// then three numbers. The fourth argument, 160, comes before the third, 78, so the numbers do not
// follow the order of the call.
TEST(HostCalls, LineInputBlockHoldsPointersAndArgumentsInOrder) {
  FakeHost h;
  char buffer[1600] = "word ";
  const char* prompt = " Record Form ";
  h.sgets_answers.push_back("word typed");
  Adi_SGetS(buffer, prompt, 78, 160, 0);
  const auto& c = h.calls.back();
  EXPECT_EQ(0x0704, c.regs.bx);
  ASSERT_EQ(14u, c.block.size());
  const unsigned char* block = c.block.data();
  // Words are stored low byte first, so 160 lies in the block as A0h 00h.
  auto word = [&](int o) { return block[o] | (block[o + 1] << 8); };
  EXPECT_EQ(static_cast<const void*>(prompt), platform::dos::from_far(word(2), word(0)));
  EXPECT_EQ(static_cast<void*>(buffer), platform::dos::from_far(word(6), word(4)));
  EXPECT_EQ(160, word(8));
  EXPECT_EQ(78, word(10));
  EXPECT_EQ(0, word(12));
  EXPECT_STREQ("word typed", buffer);
}

TEST(HostCalls, LineInputCancelGivesFFFF) {
  FakeHost h;
  char buffer[1600] = "word ";
  h.sgets_answers.push_back("\x1b");
  EXPECT_EQ(0xFFFF, Adi_SGetS(buffer, "p", 78, 160, 0));
  // A cancelled input must leave the text that was offered for editing unchanged.
  EXPECT_STREQ("word ", buffer);
}

TEST(HostCalls, YesNoGivesBX) {
  FakeHost h;
  h.yesno_answers = {1, 0};
  EXPECT_EQ(1, Adi_YesNo(" Register ? ", 1));
  EXPECT_EQ(1, platform::dos::lo(h.calls.back().regs.cx));
  EXPECT_EQ(0, Adi_YesNo(" Register ? ", 1));
}

TEST(HostMenu, BlockIsWidthCountTitleAndItemsWithoutPadding) {
  FakeHost h;
  USERMENU m;
  Adi_Menu_SetTitle(m, "Select");
  Adi_Menu_AddItem(m, "longest");
  Adi_Menu_AddItem(m, "ab");
  // The size counts the texts with their NULs, 18 bytes here, but not the width and count bytes
  // that precede them in the block, which is 20 bytes long.
  EXPECT_EQ(7 + 8 + 3, m.cSize);
  EXPECT_EQ(8, m.cWidth);  // longest first still counts
  EXPECT_EQ(2, m.cItem);
  // The host answers with CX 0 for a choice and the chosen item number in BX. The result of the
  // call is CX, and the item number comes back through the reference.
  h.menu_cx = 0;
  h.menu_bx = 2;
  int item = 0;
  EXPECT_EQ(0, Adi_Menu_Exec(m, item));
  EXPECT_EQ(2, item);
  EXPECT_EQ(0, platform::dos::lo(h.calls.back().regs.cx));  // item number on entry
  EXPECT_EQ(0x1504, h.calls.back().regs.bx);
  // The length is given because the block contains NULs, at which a string built from the literal
  // alone would end.
  const std::string want("\x08\x02Select\0longest\0ab\0", 2 + 7 + 8 + 3);
  EXPECT_EQ(want, std::string(h.last_menu_block.begin(), h.last_menu_block.end()));
}

TEST(HostMenu, EmptyAndFullMenus) {
  FakeHost h;
  USERMENU m;
  Adi_Menu_SetTitle(m, "T");
  int item = 0;
  h.menu_cx = 1;
  EXPECT_EQ(1, Adi_Menu_Exec(m, item));  // cancel
  // Only items count towards the width, so a menu with just a title sends width 0 and count 0
  // before the title.
  EXPECT_EQ(std::string("\0\0T\0", 4), std::string(h.last_menu_block.begin(), h.last_menu_block.end()));

  USERMENU full;
  Adi_Menu_SetTitle(full, "T");
  // Each text has a slot of its own, two digits and a NUL, so no item overwrites an earlier one.
  static char texts[41][4];
  for (int k = 0; k < 41; ++k) {
    std::snprintf(texts[k], sizeof texts[k], "%02d", k);
    Adi_Menu_AddItem(full, texts[k]);  // the 41st finds no room
  }
  EXPECT_EQ(40, full.cItem);
  Adi_Menu_Exec(full, item);
  EXPECT_EQ(40, h.last_menu_block[1]);
  // Two leading bytes, "T" with its NUL, and 40 items of 3 bytes make 124. The refused item adds
  // neither to the count nor to the text.
  EXPECT_EQ(2u + 2 + 40 * 3, h.last_menu_block.size());
}

}  // namespace
