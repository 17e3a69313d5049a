// Pop-up menus: the description, and the packed block the editor receives.
#include <cstdlib>
#include <cstring>

#include "addin/host/adi.h"
#include "platform/protocol/host_protocol.h"

namespace addin::host {

void Adi_Menu_SetTitle(USERMENU& menu, const char* title) {
  menu.cSize = static_cast<int16_t>(std::strlen(title) + 1);
  menu.cItem = 0;
  menu.cWidth = 0;
  menu.pTitle = title;
}

void Adi_Menu_AddItem(USERMENU& menu, const char* text) {
  if (menu.cItem < 0 || menu.cItem >= kMenuItems) return;  // no room: never past pData
  menu.pData[static_cast<int>(menu.cItem)] = text;
  menu.cItem = static_cast<int8_t>(menu.cItem + 1);
  const int n = static_cast<int>(std::strlen(text) + 1);
  if (n > menu.cWidth) menu.cWidth = static_cast<int8_t>(n);
  menu.cSize = static_cast<int16_t>(menu.cSize + n);
}

int Adi_Menu_Exec(const USERMENU& menu, int& item) {
  const int entry = item;
  // The block is built from the texts themselves, so a cSize that
  // disagrees with them can never overrun it.
  size_t need = 2 + (menu.pTitle ? std::strlen(menu.pTitle) : 0) + 1;
  for (int k = 0; k < menu.cItem && k < kMenuItems; ++k) need += std::strlen(menu.pData[k]) + 1;
  const size_t asked = static_cast<size_t>(menu.cSize < 0 ? 0 : menu.cSize) + 10;
  auto* block = static_cast<unsigned char*>(std::malloc(need > asked ? need : asked));
  if (!block) {
    item = 1;
    return -1;
  }
  unsigned char* p = block;
  *p++ = static_cast<unsigned char>(menu.cWidth);
  *p++ = static_cast<unsigned char>(menu.cItem);
  const char* title = menu.pTitle ? menu.pTitle : "";
  const size_t tl = std::strlen(title) + 1;
  std::memcpy(p, title, tl);
  p += tl;
  for (int k = 0; k < menu.cItem && k < kMenuItems; ++k) {
    const size_t n = std::strlen(menu.pData[k]) + 1;
    std::memcpy(p, menu.pData[k], n);
    p += n;
  }
  platform::dos::set_lo(ELreg.cx, static_cast<uint8_t>(entry & 0xFF));
  Adi_dosx_fp(kFnMenuExec, platform::dos::to_far(block));
  item = ELreg.bx;
  std::free(block);
  return static_cast<int16_t>(ELreg.cx);
}

}  // namespace addin::host
