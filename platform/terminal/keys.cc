// Key decoding over a byte source. Sequences are CSI (ESC [) and SS3 (ESC O)
// with their parameters; ESC and any other byte is an Alt-key, also a
// sequence. The meaning of a CSI sequence is looked up in two small tables.
#include "platform/terminal/keys.h"

#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace platform::terminal {
namespace {

struct FinalKey {
  char final_byte;
  KeyName name;
};
// ESC [ A, ESC O A and friends.
constexpr std::array<FinalKey, 6> kFinalKeys = {{{'A', KeyName::kUp},
                                                 {'B', KeyName::kDown},
                                                 {'C', KeyName::kRight},
                                                 {'D', KeyName::kLeft},
                                                 {'H', KeyName::kHome},
                                                 {'F', KeyName::kEnd}}};
struct TildeKey {
  int number;
  KeyName name;
};
// ESC [ n ~
constexpr std::array<TildeKey, 8> kTildeKeys = {{{1, KeyName::kHome},
                                                 {2, KeyName::kInsert},
                                                 {3, KeyName::kDelete},
                                                 {4, KeyName::kEnd},
                                                 {5, KeyName::kPageUp},
                                                 {6, KeyName::kPageDown},
                                                 {7, KeyName::kHome},
                                                 {8, KeyName::kEnd}}};

Key named(KeyName n) {
  Key k;
  k.name = n;
  return k;
}

Key byte_key(int b) {
  Key k;
  k.byte = static_cast<unsigned char>(b);
  return k;
}

// After ESC [ or ESC O: parameters, then a final byte 40h-7Eh.
Key read_sequence(KeyBytes& source, bool csi) {
  int number = -1;
  for (int i = 0; i < 32; ++i) {
    const int c = source.get(kSequenceLagMs);
    if (c < 0) return named(KeyName::kSequence);
    if (c >= '0' && c <= '9') {
      number = (number < 0 ? 0 : number) * 10 + (c - '0');
      if (number > 9999) number = 9999;
      continue;
    }
    if (c >= 0x20 && c < 0x40) {
      if (c == ';') number = number < 0 ? 0 : number;  // modifiers follow; keep the key number
      continue;
    }
    if (c == '~' && csi) {
      for (const TildeKey& t : kTildeKeys)
        if (t.number == number) return named(t.name);
      return named(KeyName::kSequence);
    }
    for (const FinalKey& f : kFinalKeys)
      if (f.final_byte == c) return named(f.name);
    return named(KeyName::kSequence);
  }
  return named(KeyName::kSequence);
}

int utf8_length(int lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 1;
}

}  // namespace

int FdKeyBytes::next(int timeout_ms) {
  for (;;) {
    pollfd p{fd_, POLLIN, 0};
    const int r = ::poll(&p, 1, timeout_ms);
    if (r < 0) {
      if (errno == EINTR) return kResize;
      return kEnd;
    }
    if (r == 0) return kTimeout;
    unsigned char c;
    const ssize_t n = ::read(fd_, &c, 1);
    if (n == 1) return c;
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    return kEnd;
  }
}

void FedKeyBytes::feed(const std::string& chunk) {
  if (chunk.empty()) return;
  bytes_ += chunk;
  pause_after_.append(chunk.size() - 1, '0');
  pause_after_.push_back('1');
}

int FedKeyBytes::next(int timeout_ms) {
  if (pos_ >= bytes_.size()) return timeout_ms < 0 ? kEnd : kTimeout;
  // A chunk's end is a pause that only a wait without limit sits out.
  if (paused_ && timeout_ms >= 0) return kTimeout;
  paused_ = pause_after_[pos_] == '1';
  return static_cast<unsigned char>(bytes_[pos_++]);
}

Key read_key(KeyBytes& source) {
  const int c = source.get(-1);
  if (c == KeyBytes::kEnd) return named(KeyName::kClosed);
  if (c == KeyBytes::kResize || c == KeyBytes::kTimeout) return named(KeyName::kResize);
  if (c == 0x1B) {
    const int d = source.get(kSequenceLagMs);
    if (d < 0) return named(KeyName::kEscape);
    if (d == '[') return read_sequence(source, true);
    if (d == 'O') return read_sequence(source, false);
    if (d == 0x1B) {  // Esc twice: the first alone
      source.unget(d);
      return named(KeyName::kEscape);
    }
    return named(KeyName::kSequence);
  }
  const int len = utf8_length(c);
  if (len == 1) return byte_key(c);
  Key k;
  k.name = KeyName::kChar;
  k.text.push_back(static_cast<char>(c));
  for (int i = 1; i < len; ++i) {
    const int d = source.get(kSequenceLagMs);
    if (d < 0x80 || d > 0xBF) {  // not UTF-8: the lead byte alone
      if (d >= 0) source.unget(d);
      return byte_key(c);
    }
    k.text.push_back(static_cast<char>(d));
  }
  return k;
}

}  // namespace platform::terminal
