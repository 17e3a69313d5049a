// Line streams over large fixed buffers.
#include "converter/line_io.h"

#include <cerrno>
#include <cstring>

namespace converter {

bool next_line_refill(LineReader& r, char*& line, std::size_t& len) {
  for (;;) {
    const std::size_t avail = r.end - r.pos;
    char* start = r.data() + r.pos;
    const std::size_t look = avail < kMaxLine ? avail : kMaxLine;
    if (auto* lf = static_cast<char*>(std::memchr(start, '\n', look))) {
      line = start;
      len = lf - start + 1;
      r.pos += len;
      return true;
    }
    if (avail >= kMaxLine) {  // a longer line comes in pieces, as fgets gives it
      line = start;
      len = kMaxLine;
      r.pos += len;
      return true;
    }
    // Reached only when the buffered bytes hold no LF and no full piece, so eof waits for the
    // lines before; an unterminated last line returns true with eof already set.
    if (r.drained) {
      r.eof = true;
      if (avail == 0) return false;
      line = start;
      len = avail;
      r.pos = r.end;
      return true;
    }
    // Fewer than 1599 bytes are left here, so the move is short and fread is asked for more than 0
    // bytes: a result of 0 means end or error.
    std::memmove(r.data(), start, avail);
    r.pos = 0;
    r.end = avail;
    const std::size_t got = std::fread(r.data() + r.end, 1, kChunk - r.end, r.fp);
    r.end += got;
    if (got == 0) {
      r.drained = true;
      if (std::ferror(r.fp)) {
        r.failed = true;
        r.error = errno;
      }
    }
  }
}

bool flush(LineWriter& w) {
  if (w.fill > 0 && !w.failed) {
    if (std::fwrite(w.buf.data(), 1, w.fill, w.fp) != w.fill) {
      w.failed = true;
      w.error = errno;
    }
  }
  // Emptied even after a failure, dropping the bytes, so reserve still has room for its n bytes.
  w.fill = 0;
  return !w.failed;
}

}  // namespace converter
