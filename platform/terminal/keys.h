// Keys from terminal bytes: escape sequences, a lone Esc, UTF-8 characters.
// The decoder reads through a byte source, so tests feed it bytes.
#pragma once
#include <string>

namespace platform::terminal {

enum class KeyName {
  kByte,    // one byte as typed (control keys, ASCII, a stray byte)
  kChar,    // one UTF-8 character of more than one byte, in text
  kEscape,  // Esc alone
  kUp,
  kDown,
  kLeft,
  kRight,
  kHome,
  kEnd,
  kPageUp,
  kPageDown,
  kInsert,
  kDelete,
  kSequence,  // another escape sequence (function keys, Alt-key)
  kResize,    // the terminal changed its size while waiting
  kClosed,    // the input ended
};

struct Key {
  KeyName name = KeyName::kByte;
  unsigned char byte = 0;  // kByte
  std::string text;        // kChar: the character's bytes
};

// Where key bytes come from. next() gives a byte (0-255), kTimeout when none
// came within timeout_ms (negative: wait as long as it takes), kResize when
// the wait was broken by a size change, or kEnd.
class KeyBytes {
 public:
  static constexpr int kTimeout = -1;
  static constexpr int kEnd = -2;
  static constexpr int kResize = -3;
  virtual ~KeyBytes() = default;
  virtual int next(int timeout_ms) = 0;
  // next(), after a byte given back by unget().
  int get(int timeout_ms) {
    if (pending_ < 0) return next(timeout_ms);
    const int c = pending_;
    pending_ = -1;
    return c;
  }
  void unget(int c) { pending_ = c; }

 private:
  int pending_ = -1;
};

// A terminal file descriptor.
class FdKeyBytes : public KeyBytes {
 public:
  explicit FdKeyBytes(int fd) : fd_(fd) {}
  int next(int timeout_ms) override;

 private:
  int fd_;
};

// Bytes given in advance. The bytes of one chunk come at once; the end of a
// chunk is a pause, as between two keys typed by hand.
class FedKeyBytes : public KeyBytes {
 public:
  void feed(const std::string& chunk);
  int next(int timeout_ms) override;
  bool empty() const { return pos_ >= bytes_.size(); }

 private:
  std::string bytes_;
  std::string pause_after_;  // '1' where a chunk ended after that byte
  size_t pos_ = 0;
  bool paused_ = false;
};

// How long the bytes of one escape sequence or character may lag behind
// its first byte.
constexpr int kSequenceLagMs = 40;

// Reads one key.
Key read_key(KeyBytes& source);

}  // namespace platform::terminal
