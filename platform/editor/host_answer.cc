// The editor's side of every host call: registers in, action, registers out.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dos/far_ptr.h"
#include "platform/editor/editor.h"
#include "platform/protocol/host_protocol.h"
#include "platform/text/sjis.h"

namespace platform::editor {

using platform::dos::from_far;
using platform::dos::hi;
using platform::dos::lo;
using platform::dos::REGS;
using platform::dos::SREGS;

namespace {

// Returned whole in BX by on_stat, so its low byte lands in BL and its high byte in BH.
constexpr uint16_t kVersion = 0x0001;  // BL major 1, BH minor 0

// Always four digits, so 5 gives "0005h"; that is five characters and a NUL, which fit in b.
std::string hex4(uint16_t v) {
  char b[8];
  std::snprintf(b, sizeof b, "%04Xh", v);
  return b;
}

// Reads the word low byte first, one byte at a time, so p needs no alignment: bytes 34h 12h give
// 1234h.
uint16_t word_at(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// The text at a far pointer; nullptr (and an error logged) for a bad one.
const char* text_at(Editor& ed, uint16_t seg, uint16_t off) {
  const char* p = static_cast<const char*>(from_far(seg, off));
  if (!p) ed.log.event("error", "bad far pointer " + hex4(seg) + ":" + hex4(off));
  return p;
}

// Called before each step that may block on the user, so that the log file already holds every
// event up to the question. Messages that do not wait skip it and stay buffered, which keeps them
// cheap.
void wait_for_user(Editor& ed) { ed.log.flush(); }

// Editor commands of Adi_Cmd.
struct Command {
  uint16_t code;
  void (*run)(Editor& ed, uint16_t count);
};

// on_cmd takes the first entry whose code matches. The lambdas capture nothing, since only then do
// they convert to the plain function pointer in run. Only the three cursor moves use the count
// from CX; the other commands act once whatever it holds.
const Command kCommands[] = {
    {protocol::kCmdCursorLeft, [](Editor& ed, uint16_t n) { ed.buffer.left(n); }},
    {protocol::kCmdCursorRight, [](Editor& ed, uint16_t n) { ed.buffer.right(n); }},
    {protocol::kCmdCursorDown, [](Editor& ed, uint16_t n) { ed.buffer.down(n, ed.width); }},
    {protocol::kCmdLineBreak, [](Editor& ed, uint16_t) { ed.buffer.line_break(); }},
    {protocol::kCmdMarkBegin, [](Editor& ed, uint16_t) { ed.buffer.mark_begin(); }},
    {protocol::kCmdMarkEnd, [](Editor& ed, uint16_t) { ed.buffer.mark_end(); }},
    {protocol::kCmdBlockDelete, [](Editor& ed, uint16_t) { ed.buffer.delete_block(); }},
    {protocol::kCmdBlockCopy, [](Editor& ed, uint16_t) { ed.buffer.copy_block(); }},
    {protocol::kCmdBlockPaste, [](Editor& ed, uint16_t) { ed.buffer.paste(); }},
};

// The caller sees that the service is present by finding the magic value in AX. With any other CX
// the registers stay as they were.
void on_stat(Editor&, REGS& r, SREGS&) {
  if (r.cx != protocol::kStatMagic) return;
  r.ax = protocol::kStatMagic;
  r.bx = kVersion;
}

// The far pointer leads into ed itself, and the add-in goes on reading there after the call. So ed
// must not move during a session, and update_editor_structs rewrites the two structures in place.
void on_system_value(Editor& ed, REGS& r, SREGS& s) {
  const void* p = nullptr;
  if (r.dx == protocol::kValueEditInfo)
    p = &ed.edit_info;
  else if (r.dx == protocol::kValueBlockInfo)
    p = &ed.block_info;
  else
    ed.log.event("error", "unknown system value " + hex4(r.dx));
  const platform::dos::FarPtr fp = platform::dos::to_far(p);
  s.es = fp.seg;
  r.bx = fp.off;
}

void on_cmd(Editor& ed, REGS& r, SREGS&) {
  const uint16_t code = r.dx;
  // Set before the search, so BX is 0 after an unknown command as well as after one that ran.
  r.bx = 0;
  for (const Command& c : kCommands) {
    if (c.code == code) {
      c.run(ed, r.cx);
      return;
    }
  }
  ed.log.event("error", "unknown editor command " + hex4(code));
}

void on_inps(Editor& ed, REGS& r, SREGS& s) {
  if (const char* t = text_at(ed, s.es, r.dx)) ed.buffer.insert_text(t);
}

void on_getc(Editor& ed, REGS& r, SREGS&) { r.bx = ed.buffer.char_at_cursor(); }

// The parameter block holds far pointers as two words, the offset first and the segment two bytes
// after it. The outcome goes to DX: 0 when the line was confirmed, FFFFh when it was cancelled.
void on_sgets(Editor& ed, REGS& r, SREGS& s) {
  const auto* block = static_cast<const unsigned char*>(from_far(s.es, r.dx));
  if (!block) {
    ed.log.event("error", "bad far pointer " + hex4(s.es) + ":" + hex4(r.dx));
    return;
  }
  const char* prompt =
      text_at(ed, word_at(block + protocol::kSGetSPromptOff + 2), word_at(block + protocol::kSGetSPromptOff));
  char* buffer = static_cast<char*>(
      from_far(word_at(block + protocol::kSGetSBufferOff + 2), word_at(block + protocol::kSGetSBufferOff)));
  // Counts text bytes without the NUL, so the caller's buffer must hold max_bytes + 1 bytes.
  const size_t max_bytes = word_at(block + protocol::kSGetSMaxBytes);
  const unsigned field = word_at(block + protocol::kSGetSFieldWidth);
  ed.log.event("sgets", prompt ? prompt : "");
  if (!buffer) {
    ed.log.event("error", "bad far pointer to the line-input buffer");
    return;
  }
  // The buffer's present content is the text the user starts from. strnlen stops at max_bytes, so
  // a buffer without a NUL is not read past its limit.
  std::string line(buffer, strnlen(buffer, max_bytes));
  ed.log.event("buffer", line);
  wait_for_user(ed);
  // On cancel neither the caller's buffer nor BX is touched; edits live only in the local copy
  // until they are confirmed.
  if (!ed.ui->line_input(prompt ? prompt : "", line, max_bytes, field)) {
    r.dx = 0xFFFF;
    return;
  }
  // Up to max_bytes bytes of line, and the NUL after them.
  const size_t n = text::cut_at_char(line, max_bytes);
  std::memcpy(buffer, line.data(), n);
  buffer[n] = '\0';
  r.bx = static_cast<uint16_t>(n);
  r.dx = 0;
}

void on_msg(Editor& ed, REGS& r, SREGS& s) {
  const char* t = text_at(ed, s.es, r.dx);
  if (!t) return;
  // Only the low byte of CX is the mode: 0 waits for the user, any other value shows the message
  // and goes on.
  const bool wait = lo(r.cx) == 0;
  ed.log.event(wait ? "msg0" : "msg1", t);
  if (wait) wait_for_user(ed);
  ed.ui->message(t, wait);
}

// After a bad pointer the question is still asked, with an empty text, so BX ends as 0 or 1 on
// every path.
void on_yesno(Editor& ed, REGS& r, SREGS& s) {
  const char* t = text_at(ed, s.es, r.dx);
  ed.log.event("yesno", t ? t : "");
  wait_for_user(ed);
  r.bx = ed.ui->yes_no(t ? t : "") ? 1 : 0;
}

void on_set_cursor(Editor& ed, REGS& r, SREGS&) { ed.buffer.set_cursor(r.dx, r.cx); }

void on_menu(Editor& ed, REGS& r, SREGS& s) {
  const auto* block = static_cast<const unsigned char*>(from_far(s.es, r.dx));
  // This is the answer for a cancelled menu. Setting it first lets the bad pointer and the cancel
  // below simply return; only a real choice overwrites it.
  r.cx = 1;
  r.bx = 0;
  if (!block) {
    ed.log.event("error", "bad far pointer " + hex4(s.es) + ":" + hex4(r.dx));
    return;
  }
  // cWidth, cItem, then the title and each item with its NUL.
  const int count = static_cast<int8_t>(block[1]);
  const char* p = reinterpret_cast<const char*>(block + 2);
  const std::string_view title(p);
  p += title.size() + 1;
  // The views point into the caller's memory and are not copies, so they hold only during this
  // call. Each step of p passes one string and its NUL: after the title "ab" it moves by 3.
  std::vector<std::string_view> items;
  for (int k = 0; k < count; ++k) {
    items.emplace_back(p);
    p += items.back().size() + 1;
  }
  ed.log.event("menu", title);
  for (std::string_view item : items) ed.log.event("item", item);
  wait_for_user(ed);
  const unsigned chosen = ed.ui->menu(title, items);
  if (chosen == 0) return;
  r.cx = 0;
  r.bx = static_cast<uint16_t>(chosen);
}

// Packs two colour numbers into BL, DH in the high four bits and DL in the low four: DH 1 and DL 7
// give 17h. The cast drops what DH has above its low four bits, and BH is kept.
void on_make_color(Editor&, REGS& r, SREGS&) {
  platform::dos::set_lo(r.bx, static_cast<uint8_t>((hi(r.dx) << 4) | (lo(r.dx) & 0x0F)));
}

// Accepted without effect. Its entry in kServices keeps the call from being logged as an unknown
// function.
void on_locate(Editor&, REGS&, SREGS&) {}

void on_print(Editor& ed, REGS& r, SREGS& s) {
  if (const char* t = text_at(ed, s.es, r.dx)) {
    ed.log.event("print", t);
    ed.ui->print(t);
  }
}

void on_getl(Editor& ed, REGS& r, SREGS& s) {
  char* out = static_cast<char*>(from_far(s.es, r.dx));
  if (!out) {
    ed.log.event("error", "bad far pointer " + hex4(s.es) + ":" + hex4(r.dx));
    return;
  }
  ed.buffer.get_line(r.cx, out);
}

struct Service {
  uint16_t code;
  void (*answer)(Editor& ed, REGS& r, SREGS& s);
  bool moves;  // may change the text or the cursor
};

// answer_host_call runs the first entry with the code. A service that can change the text or the
// cursor needs true here, or the add-in would go on reading old values from EDITINFO and
// BLOCKINFO.
const Service kServices[] = {
    {protocol::kFnStat, on_stat, false},
    {protocol::kFnGetSystemValue, on_system_value, false},
    {protocol::kFnCmd, on_cmd, true},
    {protocol::kFnInpS, on_inps, true},
    {protocol::kFnGetC, on_getc, false},
    {protocol::kFnSGetS, on_sgets, false},
    {protocol::kFnMsg, on_msg, false},
    {protocol::kFnYesNo, on_yesno, false},
    {protocol::kFnSetCursor, on_set_cursor, true},
    {protocol::kFnMenuExec, on_menu, false},
    {protocol::kFnMakeColor, on_make_color, false},
    {protocol::kFnLocate, on_locate, false},
    {protocol::kFnPrint, on_print, false},
    {protocol::kFnGetL, on_getl, false},
};

void on_system_command(Editor& ed, uint8_t number) {
  switch (number) {
    case protocol::kSysEditsFollow:
    case protocol::kSysEditStart:
      break;
    case protocol::kSysRefresh:
      ed.ui->refresh(ed.buffer);
      break;
    case protocol::kSysEditsDone:
      ed.buffer.drop_marking();
      break;
    default:
      ed.log.event("error", "unknown system command " + hex4(number));
  }
}

}  // namespace

void update_editor_structs(Editor& ed) {
  const EditBuffer& b = ed.buffer;
  const Position c = b.cursor();
  // The window follows the cursor; nCursorY is the cursor's row in it.
  if (c.line < ed.view_top) ed.view_top = c.line;
  if (c.line - ed.view_top > ed.view_rows) ed.view_top = c.line - ed.view_rows;
  size_t rows_above = 0;
  for (size_t i = ed.view_top; i < c.line; ++i) rows_above += EditBuffer::screen_lines(b.line(i).bytes, ed.width);
  const std::string& cur = b.line(c.line).bytes;
  const size_t own_rows = EditBuffer::screen_lines(cur, ed.width);
  // The cursor's row within its own wrapped line is held to that line's last row. At width 80,
  // column 80 of a line with one row gives 80 / 80 = 1, which is cut to 0.
  size_t row = rows_above + std::min(b.cursor_column() / ed.width, own_rows - 1);
  // Whole lines leave at the top, each taking its screen rows with it: at row 25, dropping a line
  // of 3 rows gives 22. The loop stops at the cursor's line, so a line taller than the window can
  // still leave row at view_rows or more.
  while (row >= ed.view_rows && ed.view_top < c.line) {
    row -= EditBuffer::screen_lines(b.line(ed.view_top).bytes, ed.width);
    ++ed.view_top;
  }

  ed.edit_info = {};
  // Held at FFFFh because the fields are words; a plain cast would turn 65536 into 0.
  ed.edit_info.nCursorX = static_cast<uint16_t>(std::min<size_t>(c.x, 0xFFFF));
  ed.edit_info.nCursorY = static_cast<uint16_t>(std::min<size_t>(row, 0xFFFF));
  ed.edit_info.nWidth = static_cast<uint16_t>(ed.width);
  ed.edit_info.nEditBeg = 0;
  ed.block_info = {};
  // Counted from 0, while nTotalLine is a count: the last of 10 lines has number 9.
  ed.block_info.nLineNo = static_cast<uint16_t>(std::min<size_t>(c.line, 0xFFFF));
  ed.block_info.nTotalLine = static_cast<uint16_t>(std::min<size_t>(b.line_count(), 0xFFFF));
}

void answer_host_call(Editor& ed, REGS& regs, SREGS& sregs) {
  if (regs.ax != protocol::kAdiService) return;
  const uint16_t code = regs.bx;
  // With 03h in the low byte, the high byte is a system command number, so this form is taken out
  // before the table is searched by the whole word: 0203h is command 2.
  if (lo(code) == 0x03) {
    on_system_command(ed, hi(code));
    update_editor_structs(ed);
    return;
  }
  for (const Service& s : kServices) {
    if (s.code != code) continue;
    s.answer(ed, regs, sregs);
    if (s.moves) update_editor_structs(ed);
    return;
  }
  ed.log.event("error", "unknown function " + hex4(code));
}

int answer_key_read(Editor& ed) {
  wait_for_user(ed);
  // Cut to one byte, so that two hex digits and the NUL fit in hex and the caller gets 0 to 255.
  const int k = ed.ui->read_key() & 0xFF;
  char hex[4];
  std::snprintf(hex, sizeof hex, "%02x", k);
  ed.log.event("key", hex);
  return k;
}

}  // namespace platform::editor
