/*
 * Takes messages out of a byte stream and writes them back in the same form. Bytes are gathered in
 * the Reader's buffer, and what lies beyond the current message stays there for the next call, so
 * one Reader must serve a descriptor throughout. A bad header or an oversized body yields kBad and
 * leaves the Reader usable, while the end of input yields kEnd.
 */
#include "addin/lsp/framing.h"

#include <poll.h>
#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace addin::lsp {

namespace {

// A header block longer than this holds no frame we can use.
constexpr size_t kMaxHeader = 64 * 1024;

// Blocks until some input comes and appends it. Once the end or an error is seen, ended stays set
// and the descriptor is not read again.
bool fill(Reader& r) {
  if (r.ended) return false;
  char chunk[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(r.fd, chunk, sizeof chunk);
    if (n > 0) {
      r.buffer.append(chunk, static_cast<size_t>(n));
      return true;
    }
    if (n < 0 && errno == EINTR) continue;
    r.ended = true;
    return false;
  }
}

// The value of Content-Length in a header block, or -1.
long long content_length(const std::string& head) {
  // With several Content-Length lines the last one counts, but a single unusable value fails the
  // whole block.
  long long length = -1;
  size_t from = 0;
  while (from < head.size()) {
    size_t end = head.find("\r\n", from);
    // The caller cuts the block before its closing CR LF, so the last line has none.
    if (end == std::string::npos) end = head.size();
    const std::string line = head.substr(from, end - from);
    from = end + 2;
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string name = line.substr(0, colon);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    if (strcasecmp(name.c_str(), "Content-Length") != 0) continue;
    const char* v = line.c_str() + colon + 1;
    while (*v == ' ' || *v == '\t') ++v;
    char* stop = nullptr;
    // strtoll reports an overflow only through errno, which must be clear beforehand.
    errno = 0;
    const long long n = std::strtoll(v, &stop, 10);
    while (stop && (*stop == ' ' || *stop == '\t')) ++stop;
    if (stop == v || !stop || *stop != '\0' || errno != 0 || n < 0) return -1;
    length = n;
  }
  return length;
}

}  // namespace

Frame read_message(Reader& r, std::string& body, std::string& why) {
  size_t end;
  while ((end = r.buffer.find("\r\n\r\n")) == std::string::npos) {
    if (r.buffer.size() > kMaxHeader) {
      r.buffer.clear();
      why = "a header of more than 64 KiB without its end";
      return Frame::kBad;
    }
    if (!fill(r)) return Frame::kEnd;
  }
  const std::string head = r.buffer.substr(0, end);
  r.buffer.erase(0, end + 4);
  const long long length = content_length(head);
  if (length < 0) {
    why = "a header without a Content-Length";
    return Frame::kBad;
  }
  const size_t n = static_cast<size_t>(length);
  if (n > kMaxBody) {
    // Passed over as it comes, never held.
    size_t left = n;
    // First drops what the buffer holds, then refills it until the whole body has gone by, so the
    // next read starts at the following header.
    for (;;) {
      const size_t take = left < r.buffer.size() ? left : r.buffer.size();
      r.buffer.erase(0, take);
      left -= take;
      if (left == 0 || !fill(r)) break;
    }
    why = "a message of " + std::to_string(n) + " bytes, more than the server takes";
    return Frame::kBad;
  }
  // Input that ends inside a body counts as the end, and body is left as it was.
  while (r.buffer.size() < n)
    if (!fill(r)) return Frame::kEnd;
  body = r.buffer.substr(0, n);
  r.buffer.erase(0, n);
  return Frame::kMessage;
}

bool input_waiting(Reader& r) {
  if (r.buffer.find("\r\n\r\n") != std::string::npos) return true;
  if (r.ended) return false;
  // A timeout of 0 makes poll return at once. A closed pipe counts as ready too; fill then finds
  // the end and gives false.
  pollfd p{r.fd, POLLIN, 0};
  return ::poll(&p, 1, 0) > 0 && fill(r);
}

// Repeats after a short write, since a pipe may take only part of the message at a time.
bool write_message(int fd, const std::string& body) {
  const std::string m = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  size_t at = 0;
  while (at < m.size()) {
    const ssize_t n = ::write(fd, m.data() + at, m.size() - at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace addin::lsp
