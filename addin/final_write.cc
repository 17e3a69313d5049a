// The final write: the translation goes right after the captured word,
// between the decoration of Mode, and the cursor is left after the word.
#include "addin/final_write.h"

#include <array>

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

ModeTexts mode_texts(int mode) {
  const Decoration* d = decoration_of(mode);
  return d ? ModeTexts{d->opening, d->closing} : ModeTexts{"", ""};
}

uint16_t insertion_column(const Capture& cap) {
  return static_cast<uint16_t>(static_cast<int>(cap.csrX) - cap.pw + cap.size + 1);
}

void write_decorated(const Settings& cfg, const Capture& cap, const char* text) {
  const Decoration* d = decoration_of(cfg.Mode);
  host::Adi_SetCursor(static_cast<uint16_t>(cap.csrY + 1), insertion_column(cap));
  if (d && *d->opening) host::Adi_InpS(d->opening);
  if (text) {
    host::Adi_InpS(text);
  } else {
    host::Adi_Cmd(host::kCmdBlockPaste, 1);
  }
  if (d && *d->closing) host::Adi_InpS(d->closing);
}

void finish_write(const Capture& cap) {
  host::Adi_SysCmd(host::kSysRefresh);
  host::Adi_SysCmd(host::kSysEditsDone);
  host::Adi_SetCursor(static_cast<uint16_t>(cap.csrY + 1), insertion_column(cap));
}

void final_write(const Settings& cfg, const Capture& cap, const char* text) {
  write_decorated(cfg, cap, text);
  finish_write(cap);
}

}  // namespace addin
