/*
 * Answers the interrupt calls of code under test in place of an editor. The constructor installs
 * handle(), which picks a case by ax and bx, reads the caller's memory through far pointers, takes
 * scripted answers from the FakeHost and writes results back to registers or buffers. The handler
 * is a plain function and finds its host through g_host, so one host may live at a time.
 */
#include "tests/support/fake_host.h"

#include <cstring>

#include "platform/dos/far_ptr.h"

namespace testing_support {
namespace {

FakeHost* g_host = nullptr;
platform::dos::Int21Handler g_previous = nullptr;

std::string text_at(uint16_t seg, uint16_t off) {
  const char* p = static_cast<const char*>(platform::dos::from_far(seg, off));
  return p ? std::string(p) : std::string();
}

void handle(platform::dos::REGS& r, platform::dos::SREGS& s) {
  FakeHost& h = *g_host;
  // Copied before the switch changes r and s, so the log keeps the registers as they arrived.
  HostCall call{r, s, {}, {}};
  if (r.ax != 0x20CA) {
    h.calls.push_back(call);
    return;
  }
  const uint8_t mode = platform::dos::lo(r.cx);
  switch (r.bx) {
    case 0x0000:
      if (h.present && r.cx == 0x454C) {
        r.ax = 0x454C;
        r.bx = 0x0102;
      }
      break;
    case 0x1004:
      call.text = text_at(s.es, r.dx);
      h.messages.push_back((mode == 0 ? "msg0 " : "msg1 ") + call.text);
      // The callback runs before this call is added to calls, though its message is already in
      // messages.
      if (h.on_message) h.on_message(h.messages.back());
      break;
    case 0x1104: {
      call.text = text_at(s.es, r.dx);
      h.messages.push_back("yesno " + call.text);
      int a = 0;
      if (!h.yesno_answers.empty()) {
        a = h.yesno_answers.front();
        h.yesno_answers.pop_front();
      }
      r.bx = static_cast<uint16_t>(a);
      break;
    }
    case 0x1A04:
      call.text = text_at(s.es, r.dx);
      h.messages.push_back("print " + call.text);
      break;
    case 0x0704: {
      auto* block = static_cast<const unsigned char*>(platform::dos::from_far(s.es, r.dx));
      // Words are stored low byte first: 34 12 reads as 0x1234. Offsets 0 and 2 hold the prompt's
      // far pointer, 4 and 6 the buffer's, 8 the length limit.
      auto word = [&](int o) { return static_cast<uint16_t>(block[o] | (block[o + 1] << 8)); };
      call.block.assign(block, block + 14);
      call.text = text_at(word(2), word(0));
      h.messages.push_back("sgets " + call.text);
      char* buf = static_cast<char*>(platform::dos::from_far(word(6), word(4)));
      const uint16_t max = word(8);
      if (!h.sgets_answers.empty()) {
        std::string a = h.sgets_answers.front();
        h.sgets_answers.pop_front();
        if (a == "\x1b") {
          r.dx = 0xFFFF;
        } else {
          // The limit leaves out the terminator: with max 8, up to 9 bytes are written.
          if (a.size() > max) a.resize(max);
          std::memcpy(buf, a.c_str(), a.size() + 1);
          r.dx = 0;
        }
      }
      break;
    }
    case 0x1504: {
      auto* block = static_cast<const unsigned char*>(platform::dos::from_far(s.es, r.dx));
      // width, count, title, then count items
      size_t n = 2;
      const int items = block[1];
      // The title comes before the items, hence <=. One item "ab" under the title "T" gives 2 + 2
      // + 3 = 7 bytes.
      for (int k = 0; k <= items; ++k) n += std::strlen(reinterpret_cast<const char*>(block + n)) + 1;
      h.last_menu_block.assign(block, block + n);
      r.cx = h.menu_cx;
      r.bx = h.menu_bx;
      break;
    }
    case 0x0204:
      call.text = text_at(s.es, r.dx);
      break;
    case 0x0201:
      if (r.dx == 0x4345 || r.dx == 0x4342) {
        const void* p =
            r.dx == 0x4345 ? static_cast<const void*>(&h.edit_info) : static_cast<const void*>(&h.block_info);
        const platform::dos::FarPtr fp = platform::dos::to_far(p);
        s.es = fp.seg;
        r.bx = fp.off;
      }
      break;
    case 0x1D04: {
      char* buf = static_cast<char*>(platform::dos::from_far(s.es, r.dx));
      const size_t n = r.cx;
      // Line numbers start at 1; 0 or a number past the end gives an empty line.
      const std::string line = n >= 1 && n <= h.lines.size() ? h.lines[n - 1] : std::string();
      if (line.size() >= 1600) {
        std::memcpy(buf, line.data(), 1600);
      } else {
        // At most 1599 bytes and the terminator, so the buffer gets no more than 1600 bytes either
        // way.
        std::memcpy(buf, line.c_str(), line.size() + 1);
      }
      call.text = line;
      break;
    }
    default:
      break;
  }
  h.calls.push_back(call);
}

}  // namespace

FakeHost::FakeHost() {
  g_host = this;
  g_previous = platform::dos::set_int21_handler(&handle);
}

FakeHost::~FakeHost() {
  // The handler goes first, because handle() dereferences g_host.
  platform::dos::set_int21_handler(g_previous);
  g_host = nullptr;
}

std::vector<std::string> FakeHost::msgs() const {
  std::vector<std::string> out;
  for (const auto& m : messages)
    if (m.rfind("msg", 0) == 0) out.push_back(m);
  return out;
}

}  // namespace testing_support
