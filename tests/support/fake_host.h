// A recording stand-in for the editor, for unit tests of the add-in's
// libraries: it answers at the interrupt, logs every call with its
// registers, and gives scripted answers.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/dos/int21.h"
#include "platform/protocol/host_protocol.h"

namespace testing_support {

struct HostCall {
  platform::dos::REGS regs;  // as the call arrived
  platform::dos::SREGS sregs;
  std::string text;                  // the text at ES:DX for calls that pass one
  std::vector<unsigned char> block;  // the line-input block, as it arrived
};

struct FakeHost {
  std::vector<HostCall> calls;
  std::vector<std::string> messages;      // "msg0 TEXT" / "msg1 TEXT" / "yesno TEXT" / "print TEXT"
  std::deque<int> yesno_answers;          // default: 0
  std::deque<std::string> sgets_answers;  // replaces the buffer; default: unchanged
  bool present = true;                    // answers Adi_Stat
  uint16_t menu_cx = 1, menu_bx = 0;      // answer of a menu run
  std::vector<unsigned char> last_menu_block;
  // Answers of the editor's structures and of Adi_GetL (line 1 first; a
  // missing line reads empty). A line of 1600 bytes or more is written as
  // 1600 bytes without a terminator, the way a careless host might.
  platform::protocol::EDITINFO edit_info{};
  platform::protocol::BLOCKINFO block_info{};
  std::vector<std::string> lines;
  // Called with each "msg0 ..." / "msg1 ..." line as it is shown.
  std::function<void(const std::string&)> on_message;

  // Installs this host as the interrupt handler; the destructor removes it.
  FakeHost();
  ~FakeHost();
  FakeHost(const FakeHost&) = delete;
  FakeHost& operator=(const FakeHost&) = delete;

  // Messages with mode 0 and 1 only ("msg0 ..." lines).
  std::vector<std::string> msgs() const;
};

}  // namespace testing_support
