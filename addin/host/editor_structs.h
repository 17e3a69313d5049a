// The menu description the add-in builds. The editor's own structures are
// the host protocol's (platform/protocol/host_protocol.h).
#pragma once
#include <cstdint>

namespace addin::host {

constexpr int kMenuItems = 40;  // room in a menu, not 41

// A pop-up menu as the add-in describes it. It holds native pointers to
// texts the caller keeps; only the packed block of Adi_Menu_Exec is
// byte-exact. Starts all zero.
struct tagUSERMENU {
  int16_t cSize = 0;                   // bytes of all texts with their NULs
  int8_t cWidth = 0;                   // longest item length + 1; 0 without items
  int8_t cItem = 0;                    // number of items
  const char* pTitle = nullptr;        // the title, at most 19 bytes
  const char* pData[kMenuItems] = {};  // the items in the order added
};
using USERMENU = tagUSERMENU;

}  // namespace addin::host
