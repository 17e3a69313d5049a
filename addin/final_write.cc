// The final write: the translation goes right after the captured word,
// between the decoration of Mode, and the cursor is left after the word.
#include "addin/final_write.h"

#include <array>

#include "addin/in_text_choice.h"
#include "platform/protocol/host_protocol.h"

namespace addin {

namespace {

struct Decoration {
  int mode;
  const char* opening;
  const char* closing;
};

// Mode 2 is "【 " and " 】" (81h 79h, 81h 7Ah); any Mode not listed writes none.
constexpr std::array<Decoration, 4> kDecorations = {{
    {1, "( ", " )"},
    {2, "\x81\x79 ", " \x81\x7a"},
    {3, "\t\t", ""},
    {4, " /// ", " / "},
}};

const Decoration* decoration_of(int mode) {
  for (const Decoration& d : kDecorations)
    if (d.mode == mode) return &d;
  return nullptr;
}

}  // namespace

uint16_t insertion_column(const Capture& cap) {
  return static_cast<uint16_t>(static_cast<int>(cap.csrX) - cap.pw + cap.size + 1);
}

void final_write(const Settings& cfg, Capture& cap, const Output& out, int chosen) {
  const uint16_t line = static_cast<uint16_t>(cap.csrY + 1);
  const uint16_t column = insertion_column(cap);
  const Decoration* d = decoration_of(cfg.Mode);
  const char select = cfg.str_sel[0];

  host::Adi_SetCursor(line, column);
  if (d && *d->opening) host::Adi_InpS(d->opening);
  if (select == '1') {
    host::Adi_Cmd(host::kCmdBlockPaste, 1);  // the word copied at Enter
  } else if (select == '2' || select == '3') {
    if (chosen >= 0 && chosen < kTwordSlots) host::Adi_InpS(out.str_tword[static_cast<size_t>(chosen)].data());
  } else {
    host::Adi_InpS(out.str_disp.data());
  }
  if (d && *d->closing) host::Adi_InpS(d->closing);
  if (select == '1' && cfg.str_tdel[0] == '1') {
    host::Adi_SetCursor(static_cast<uint16_t>(cap.csrY + 2), 1);
    remove_listed_block(cap, out);
  }
  host::Adi_SysCmd(host::kSysRefresh);
  host::Adi_SysCmd(host::kSysEditsDone);
  host::Adi_SetCursor(line, column);
}

}  // namespace addin
