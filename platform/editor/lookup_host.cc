/*
 * Answers interrupt 21h from one static state, with no text buffer or dialogs behind it.
 * start_lookup_host sets the codec and the terminal flag and then installs answer and no_key; it
 * has to run first, since show_progress uses the codec pointer. In answer, a message of mode 0
 * goes to last_wait, where take_lookup_message collects it, and other messages become a progress
 * line that clear_lookup_progress wipes. No answer waits for the user.
 */
#include "platform/editor/lookup_host.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "platform/dos/console.h"
#include "platform/dos/far_ptr.h"
#include "platform/dos/int21.h"
#include "platform/protocol/host_protocol.h"
#include "platform/text/display_codec.h"

namespace platform::editor {

namespace protocol = platform::protocol;
using platform::dos::REGS;
using platform::dos::SREGS;

namespace {

constexpr uint16_t kVersion = 0x0001;
constexpr uint16_t kCancelled = 0xFFFF;
constexpr auto kProgressInterval = std::chrono::milliseconds(50);
constexpr size_t kProgressBytes = 72;

struct LookupHost {
  std::string last_wait;  // the last mode-0 message
  bool progress_shown = false;
  std::chrono::steady_clock::time_point last_progress{};
  bool terminal = false;
  const platform::text::DisplayCodec* codec = nullptr;
};

LookupHost& host() {
  static LookupHost h;
  return h;
}

void show_progress(const char* sjis) {
  LookupHost& h = host();
  const auto now = std::chrono::steady_clock::now();
  // A text that comes within 50 ms of the last one drawn is dropped, not drawn later.
  if (h.progress_shown && now - h.last_progress < kProgressInterval) return;
  h.last_progress = now;
  std::string line_text = sjis;
  // A progress text may end with the record it reached, line end included.
  while (!line_text.empty() && (line_text.back() == '\n' || line_text.back() == '\r')) line_text.pop_back();
  std::string text = h.codec->to_display(line_text);
  for (char& c : text)
    if (c == '\r' || c == '\n' || c == '\t') c = ' ';
  // One line of a narrow terminal, so that the next one overwrites it.
  if (text.size() > kProgressBytes) {
    // Steps back from a continuation byte to its lead byte: after one ASCII byte and then
    // three-byte characters, byte 72 is inside the character that starts at 70, so 70 bytes stay.
    size_t n = kProgressBytes;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;  // whole UTF-8 characters
    text.resize(n);
  }
  // The erase after the text removes what a longer line before it left behind.
  const std::string line = "\r" + text + "\x1b[K";
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
  h.progress_shown = true;
}

void answer(REGS& r, SREGS& s) {
  if (r.ax != protocol::kAdiService) return;
  switch (r.bx) {
    case protocol::kFnStat:
      if (r.cx == protocol::kStatMagic) {
        r.ax = protocol::kStatMagic;
        r.bx = kVersion;
      }
      return;
    case protocol::kFnMsg: {
      const char* t = static_cast<const char*>(platform::dos::from_far(s.es, r.dx));
      if (!t) return;
      // A later mode-0 message replaces one not yet taken.
      if (platform::dos::lo(r.cx) == 0)
        host().last_wait = t;
      else if (host().terminal)
        show_progress(t);
      return;
    }
    case protocol::kFnSGetS:
      r.dx = kCancelled;
      return;
    case protocol::kFnYesNo:
      r.bx = 0;
      return;
    case protocol::kFnMenuExec:
      r.cx = 1;  // cancelled
      r.bx = 0;
      return;
    case protocol::kFnGetSystemValue:
      s.es = 0;  // no text: no structures
      r.bx = 0;
      return;
    default:
      return;
  }
}

int no_key() { return platform::dos::kKeyEsc; }

}  // namespace

// The codec is static because host() keeps a pointer to it after this call returns.
void start_lookup_host() {
  static const platform::text::DisplayCodec codec;
  host().codec = &codec;
  host().terminal = isatty(STDERR_FILENO) == 1;
  platform::dos::set_int21_handler(answer);
  platform::dos::set_key_reader(no_key);
}

// The swap leaves last_wait empty, so a message is handed out once.
std::string take_lookup_message() {
  std::string m;
  m.swap(host().last_wait);
  return m;
}

void clear_lookup_progress() {
  if (!host().progress_shown) return;
  std::fputs("\r\x1b[K", stderr);
  std::fflush(stderr);
  // Also lets the next progress text be drawn at once, without the 50 ms wait.
  host().progress_shown = false;
}

}  // namespace platform::editor
