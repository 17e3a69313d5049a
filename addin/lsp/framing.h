// The one reader and writer of framed messages: a header block of
// "Name: value" lines ending in an empty line, Content-Length giving the
// bytes of the body that follows.
#pragma once
#include <cstddef>
#include <string>

namespace addin::lsp {

// A body larger than this is passed over unread.
constexpr size_t kMaxBody = 256u << 20;

struct Reader {
  int fd = 0;
  std::string buffer;  // read and not yet taken
  bool ended = false;  // end of input, or a read error
};

enum class Frame {
  kMessage,  // body holds a message
  kBad,      // a header block without a usable Content-Length, or a body too large: passed over; why says why
  kEnd,      // no more input
};

Frame read_message(Reader& r, std::string& body, std::string& why);

// A whole message is in the buffer already, or more input can be read
// without waiting.
bool input_waiting(Reader& r);

// Writes body as one message; false when the output is gone.
bool write_message(int fd, const std::string& body);

}  // namespace addin::lsp
