// The in-text choice (Select '1'): the translations listed between two rule
// lines below the word's line, one word picked there with Space, Backspace,
// Enter and Esc, and the list removed again.
#include <cstring>

#include "addin/host/function_codes.h"
#include "addin/output.h"
#include "platform/dos/console.h"

namespace addin {

namespace {

using host::Adi_Cmd;
using host::Adi_GetC;
using host::Adi_InpS;
using host::Adi_SetCursor;
using host::Adi_SysCmd;

constexpr const char* kRuleChar = "\x86\x44";  // one-column horizontal rule character
constexpr uint16_t kEndOfLine = 0x0D;          // Adi_GetC at the end of a line

// Key codes read from the console.
constexpr int kKeySpace = 0x20;
constexpr int kKeyBackspace = 0x08;
constexpr int kKeyEnter = 0x0D;
constexpr int kKeyEsc = 0x1B;

void left(uint16_t n) { Adi_Cmd(host::kCmdCursorLeft, n); }
void right(uint16_t n) { Adi_Cmd(host::kCmdCursorRight, n); }

unsigned disp_len(const Run& r) { return static_cast<unsigned>(strnlen(r.str_disp.data(), kDispSize)); }

// The editor's live window; a zero one if the editor gave none.
const host::EDITINFO& edit(Run& r) {
  static const host::EDITINFO none{};
  if (r.Ep.is_null()) r.Ep = host::Adi_GetEditInfo();
  const host::EDITINFO* e = host::edit_info(r.Ep);
  return e ? *e : none;
}

// Width of the edit window; never 0, since the removal divides by it.
unsigned width(Run& r) {
  const unsigned w = edit(r).nWidth;
  return w ? w : 1;
}

unsigned cursor_offset(Run& r) {
  const host::EDITINFO& e = edit(r);
  return static_cast<unsigned>(e.nEditBeg) + e.nCursorX;
}

uint16_t word_line(const Run& r) { return static_cast<uint16_t>(r.csrY + 1); }
uint16_t first_rule_line(const Run& r) { return static_cast<uint16_t>(r.csrY + 2); }
uint16_t list_line(const Run& r) { return static_cast<uint16_t>(r.csrY + 3); }

bool tdel(const Run& r) { return r.cfg.str_tdel[0] == '1'; }

// Moves right over one translation word of the list line. Stops on the ','
// after it, on the blank before " ;" or " ||", on a ';' right after it, or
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
    if (c == '|') {
      left(1);
      if (Adi_GetC() < 0x80) return;
      right(1);  // the '|' was the trail byte of a double-byte character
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
    if (c == '|') {
      left(1);
      if (Adi_GetC() == '|') {
        right(2);
        break;
      }
      right(1);
    }
  }
  right(1);
}

void rule_line(unsigned w) {
  for (unsigned k = 1; k < w; ++k) Adi_InpS(kRuleChar);
  Adi_Cmd(host::kCmdLineBreak, 1);
}

// Rule line, str_disp + ",", rule line, in front of the line after the
// word's line; the first word marked.
void list_translations(Run& r) {
  Adi_SysCmd(host::kSysEditStart);
  Adi_SysCmd(host::kSysEditsFollow);
  Adi_SetCursor(first_rule_line(r), 1);
  const unsigned w = width(r);
  rule_line(w);
  Adi_InpS(r.str_disp.data());
  Adi_InpS(",");
  Adi_Cmd(host::kCmdLineBreak, 1);
  rule_line(w);
  Adi_SetCursor(list_line(r), 1);
  Adi_Cmd(host::kCmdMarkBegin, 1);
  WordR(r.str_disp.data());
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
void next_word(Run& r) {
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
  if (Adi_GetC() == kEndOfLine || cursor_offset(r) >= disp_len(r)) Adi_SetCursor(list_line(r), 1);
  mark_here();
  WordR(r.str_disp.data());
  Adi_SysCmd(host::kSysRefresh);
}

// Backspace: the previous word; before the first one, the last.
void previous_word(Run& r) {
  drop_marking();
  if (cursor_offset(r) == 0) Adi_SetCursor(list_line(r), static_cast<uint16_t>(disp_len(r) + 2));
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
  WordL(r.str_disp.data());
  Adi_SysCmd(host::kSysRefresh);
}

// Enter: the marked word is copied and written after the captured word.
void take_word(Run& r) {
  Adi_SysCmd(host::kSysEditsFollow);
  Adi_Cmd(host::kCmdBlockCopy, 1);
  final_write(r, -1);
}

// Esc: nothing written; with Tdel '1' the list goes again.
void write_nothing(Run& r) {
  drop_marking();
  if (tdel(r)) {
    Adi_SetCursor(first_rule_line(r), 1);
    Adi_Cmd(host::kCmdMarkBegin, 1);
    remove_listed_block(r);
  }
  Adi_SysCmd(host::kSysRefresh);
  Adi_SysCmd(host::kSysEditsDone);
  Adi_SetCursor(word_line(r), insertion_column(r));
  myfclose(r);
}

struct KeyAction {
  int key;
  void (*act)(Run&);
};

// Every other key code does nothing.
constexpr KeyAction kKeys[] = {
    {kKeySpace, next_word},
    {kKeyBackspace, previous_word},
    {kKeyEnter, take_word},
    {kKeyEsc, write_nothing},
};

}  // namespace

void remove_listed_block(Run& r) {
  Adi_Cmd(host::kCmdMarkBegin, 1);
  // Down to the second rule line: one screen line for the first rule line,
  // and the screen lines the list line (str_disp + ",") fills.
  Adi_Cmd(host::kCmdCursorDown, static_cast<uint16_t>(disp_len(r) / width(r) + 2));
  Adi_Cmd(host::kCmdMarkEnd, 1);
  Adi_Cmd(host::kCmdBlockDelete, 1);
}

void choose_in_text(Run& r) {
  list_translations(r);
  for (;;) {
    const int key = platform::dos::getch();
    for (const KeyAction& k : kKeys) {
      if (k.key == key) {
        k.act(r);
        break;
      }
    }
  }
}

}  // namespace addin
