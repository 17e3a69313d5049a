// What every fuzz target shares: a minimal editor at the interrupt, a
// scratch directory of its own for each process, and a reader that cuts
// the fuzzer's bytes into the pieces a target needs.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/protocol/host_protocol.h"

namespace fuzz {

// The editor as the add-in sees it: one line of text under the cursor and
// the two structures. Messages and questions are answered at once (no,
// unchanged, cancelled) and not kept, so a long run costs no memory.
struct MiniHost {
  std::string line;  // what Adi_GetL gives for every line number
  platform::protocol::EDITINFO edit_info{};
  platform::protocol::BLOCKINFO block_info{};
  unsigned messages = 0;  // Adi_Msg calls seen
};

// Installs the host (once per process) and returns it, emptied.
MiniHost& host();

// A directory of this process under /dev/shm (or TMPDIR), made once; the
// process's current directory is moved there.
const std::string& scratch();
std::string scratch_file(const char* name);
void write_file(const std::string& path, std::string_view bytes);
// Sets both times of path to t seconds after the epoch.
void set_time(const std::string& path, long t);

// Takes pieces off the front of the fuzzer's input.
class Input {
 public:
  Input(const uint8_t* data, size_t size) : p_(data), n_(size) {}
  uint8_t byte() {
    if (n_ == 0) return 0;
    --n_;
    return *p_++;
  }
  uint16_t u16() { return static_cast<uint16_t>(byte() | byte() << 8); }
  // Up to n bytes.
  std::string_view take(size_t n) {
    if (n > n_) n = n_;
    std::string_view v(reinterpret_cast<const char*>(p_), n);
    p_ += n;
    n_ -= n;
    return v;
  }
  // A piece whose length is the next byte (or u16 with wide).
  std::string_view piece(bool wide = false) { return take(wide ? u16() : byte()); }
  std::string_view rest() { return take(n_); }
  size_t left() const { return n_; }

 private:
  const uint8_t* p_;
  size_t n_;
};

}  // namespace fuzz
