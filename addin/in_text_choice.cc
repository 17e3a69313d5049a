// The in-text choice (Select '1'): the translations listed between two rule
// lines below the word's line, one word picked there with Space, Backspace,
// Enter and Esc, and the list removed again.
#include "addin/in_text_choice.h"

#include <array>
#include <cstring>

#include "addin/final_write.h"
#include "addin/state/run_end.h"
#include "platform/dos/console.h"
#include "platform/protocol/host_protocol.h"

namespace addin {

namespace {

using host::Adi_Cmd;
using host::Adi_GetC;
using host::Adi_InpS;
using host::Adi_SetCursor;
using host::Adi_SysCmd;

constexpr const char* kRuleChar = "\x86\x44";  // one-column horizontal rule character
constexpr uint16_t kEndOfLine = 0x0D;          // Adi_GetC at the end of a line

using platform::dos::kKeyBackspace;
using platform::dos::kKeyEnter;
using platform::dos::kKeyEsc;
using platform::dos::kKeySpace;

void left(uint16_t n) { Adi_Cmd(host::kCmdCursorLeft, n); }
void right(uint16_t n) { Adi_Cmd(host::kCmdCursorRight, n); }

unsigned disp_len(const Output& out) { return static_cast<unsigned>(strnlen(out.str_disp.data(), kDispSize)); }

// The editor's live window; a zero one if the editor gave none.
const host::EDITINFO& edit(Capture& cap) {
  static const host::EDITINFO none{};
  if (cap.Ep.is_null()) cap.Ep = host::Adi_GetEditInfo();
  const host::EDITINFO* e = host::edit_info(cap.Ep);
  return e ? *e : none;
}

// Width of the edit window; never 0, since the removal divides by it.
unsigned width(Capture& cap) {
  const unsigned w = edit(cap).nWidth;
  return w ? w : 1;
}

unsigned cursor_offset(Capture& cap) {
  const host::EDITINFO& e = edit(cap);
  return static_cast<unsigned>(e.nEditBeg) + e.nCursorX;
}

uint16_t first_rule_line(const Capture& cap) { return static_cast<uint16_t>(cap.csrY + 2); }
uint16_t list_line(const Capture& cap) { return static_cast<uint16_t>(cap.csrY + 3); }

bool tdel(const Settings& cfg) { return cfg.str_tdel[0] == '1'; }

// One byte expected at an offset from the cursor.
struct ByteAt {
  int offset;
  char byte;
};

// Whether the list line holds these bytes around the cursor, looked at in
// the order given (nearest first) and no further than the first that
// differs; the cursor ends where it was.
template <size_t N>
bool holds(const std::array<ByteAt, N>& bytes) {
  int at = 0;
  auto go = [&at](int to) {
    if (to < at) left(static_cast<uint16_t>(at - to));
    if (to > at) right(static_cast<uint16_t>(to - at));
    at = to;
  };
  bool same = true;
  for (const ByteAt& b : bytes) {
    go(b.offset);
    same = Adi_GetC() == static_cast<unsigned char>(b.byte);
    if (!same) break;
  }
  go(0);
  return same;
}

// " || ", the separator between two dictionaries' meanings, seen from its
// first bar and from its second. Any other '|' is a byte of a word.
constexpr std::array<ByteAt, 3> kFromFirstBar = {{{1, '|'}, {-1, ' '}, {2, ' '}}};
constexpr std::array<ByteAt, 3> kFromSecondBar = {{{-1, '|'}, {1, ' '}, {-2, ' '}}};

// Moves right over one translation word of the list line. Stops on the ','
// after it, on the blank before " ;" or " || ", on a ';' right after it, or
// at the end of the list line: the cursor never walks onto the rule line.
void WordR(const char* str_disp) {
  const size_t steps = strnlen(str_disp, kDispSize);
  for (size_t k = 0; k < steps; ++k) {
    right(1);
    const uint16_t c = Adi_GetC();
    if (c == ',' || c == kEndOfLine) return;
    if (c == ';') {
      left(1);
      if (Adi_GetC() != ' ') right(1);
      return;
    }
    if (c == '|' && holds(kFromFirstBar)) {
      left(1);
      return;
    }
  }
}

// Moves left to the first byte of the translation word.
void WordL(const char* str_disp) {
  const size_t steps = strnlen(str_disp, kDispSize);
  for (size_t k = 0; k < steps; ++k) {
    left(1);
    const uint16_t c = Adi_GetC();
    if (c == ',' || c == kEndOfLine) break;
    if (c == ';') {
      right(1);
      if (Adi_GetC() != ' ') left(1);
      break;
    }
    if (c == '|' && holds(kFromSecondBar)) {
      right(1);
      break;
    }
  }
  right(1);
}

// Removes the three lines listed below the word's line; the cursor stands
// at column 1 of the first rule line.
void remove_listed_block(Capture& cap, const Output& out) {
  Adi_Cmd(host::kCmdMarkBegin, 1);
  // Down to the second rule line: one screen line for the first rule line,
  // and the screen lines the list line (str_disp + ",") fills.
  Adi_Cmd(host::kCmdCursorDown, static_cast<uint16_t>(disp_len(out) / width(cap) + 2));
  Adi_Cmd(host::kCmdMarkEnd, 1);
  Adi_Cmd(host::kCmdBlockDelete, 1);
}

void rule_line(unsigned w) {
  for (unsigned k = 1; k < w; ++k) Adi_InpS(kRuleChar);
  Adi_Cmd(host::kCmdLineBreak, 1);
}

// Rule line, str_disp + ",", rule line, in front of the line after the
// word's line; the first word marked.
void list_translations(Capture& cap, const Output& out) {
  Adi_SysCmd(host::kSysEditStart);
  Adi_SysCmd(host::kSysEditsFollow);
  Adi_SetCursor(first_rule_line(cap), 1);
  const unsigned w = width(cap);
  rule_line(w);
  Adi_InpS(out.str_disp.data());
  Adi_InpS(",");
  Adi_Cmd(host::kCmdLineBreak, 1);
  rule_line(w);
  Adi_SetCursor(list_line(cap), 1);
  Adi_Cmd(host::kCmdMarkBegin, 1);
  WordR(out.str_disp.data());
  Adi_SysCmd(host::kSysRefresh);
}

void drop_marking() {
  Adi_SysCmd(host::kSysEditsFollow);
  Adi_Cmd(host::kCmdMarkEnd, 1);
  Adi_Cmd(host::kCmdMarkEnd, 1);
}

void mark_here() {
  Adi_Cmd(host::kCmdMarkBegin, 1);
  Adi_Cmd(host::kCmdMarkBegin, 1);
}

// Space: the next word; after the last one, the first.
void next_word(const Settings&, Capture& cap, const Output& out) {
  drop_marking();
  const uint16_t c = Adi_GetC();
  if (c == ' ') {
    right(1);
    const uint16_t d = Adi_GetC();
    if (d == '|') {
      right(3);
    } else if (d == ';') {
      right(2);
    }
  } else if (c == ',' || c == ';') {
    right(1);
  }
  // On the list line's final ',' (offset = length of str_disp) or at its
  // end there is no word left to the right.
  if (Adi_GetC() == kEndOfLine || cursor_offset(cap) >= disp_len(out)) Adi_SetCursor(list_line(cap), 1);
  mark_here();
  WordR(out.str_disp.data());
  Adi_SysCmd(host::kSysRefresh);
}

// Backspace: the previous word; before the first one, the last.
void previous_word(const Settings&, Capture& cap, const Output& out) {
  drop_marking();
  if (cursor_offset(cap) == 0) Adi_SetCursor(list_line(cap), static_cast<uint16_t>(disp_len(out) + 2));
  const uint16_t c = Adi_GetC();
  if (c != ',' && c != ';' && c != ' ') left(1);
  // Only from a blank: step over " ||" or " ;" to the end of the word before.
  if (Adi_GetC() == ' ') {
    left(1);
    const uint16_t d = Adi_GetC();
    if (d == '|') {
      left(1);
      if (Adi_GetC() == '|') {
        left(1);
      } else {
        right(2);
      }
    } else if (d == ';') {
      left(1);
    } else if (d != ',') {
      right(1);
    }
  }
  mark_here();
  WordL(out.str_disp.data());
  Adi_SysCmd(host::kSysRefresh);
}

// Enter: the marked word is copied and written after the captured word;
// with Tdel '1' the list goes before the screen is brought up to date.
void take_word(const Settings& cfg, Capture& cap, const Output& out) {
  Adi_SysCmd(host::kSysEditsFollow);
  Adi_Cmd(host::kCmdBlockCopy, 1);
  write_decorated(cfg, cap, nullptr);
  if (tdel(cfg)) {
    Adi_SetCursor(first_rule_line(cap), 1);
    remove_listed_block(cap, out);
  }
  finish_write(cap);
  end_run();
}

// Esc: nothing written; with Tdel '1' the list goes again.
void write_nothing(const Settings& cfg, Capture& cap, const Output& out) {
  drop_marking();
  if (tdel(cfg)) {
    Adi_SetCursor(first_rule_line(cap), 1);
    Adi_Cmd(host::kCmdMarkBegin, 1);
    remove_listed_block(cap, out);
  }
  finish_write(cap);
  end_run();
}

struct KeyAction {
  int key;
  void (*act)(const Settings&, Capture&, const Output&);
};

// Every other key code does nothing.
constexpr KeyAction kKeys[] = {
    {kKeySpace, next_word},
    {kKeyBackspace, previous_word},
    {kKeyEnter, take_word},
    {kKeyEsc, write_nothing},
};

}  // namespace

void choose_in_text(const Settings& cfg, Capture& cap, const Output& out) {
  list_translations(cap, out);
  for (;;) {
    const int key = platform::dos::getch();
    for (const KeyAction& k : kKeys) {
      if (k.key == key) {
        k.act(cfg, cap, out);
        break;
      }
    }
  }
}

}  // namespace addin
