// The editor stand-in's state during a session, and its answer to each host
// call at the register level and to each console key read.
#pragma once
#include <memory>

#include "platform/dos/int21.h"
#include "platform/editor/edit_buffer.h"
#include "platform/editor/event_log.h"
#include "platform/editor/ui.h"
#include "platform/protocol/host_protocol.h"

namespace platform::editor {

constexpr unsigned kDefaultWidth = 80;
constexpr unsigned kViewRows = 23;  // rows of the edit window for nCursorY

struct Editor {
  EditBuffer buffer;
  unsigned width = kDefaultWidth;  // nWidth
  EventLog log;
  std::unique_ptr<Ui> ui;
  size_t view_top = 0;  // first line of the edit window
  unsigned view_rows = kViewRows;
  // Handed to the add-in through far pointers and read in place. The
  // structures are packed; aligned here, their words are too.
  alignas(8) protocol::EDITINFO edit_info{};
  alignas(8) protocol::BLOCKINFO block_info{};
};

// Brings EDITINFO and BLOCKINFO up to date with the buffer.
void update_editor_structs(Editor& ed);

// Answers one raise of interrupt 21h: reads the registers, acts, and writes
// the results back. Calls that are not the editor's service are left alone.
void answer_host_call(Editor& ed, platform::dos::REGS& regs, platform::dos::SREGS& sregs);

// One console key: from the script or the terminal, logged as "key xx".
int answer_key_read(Editor& ed);

}  // namespace platform::editor
