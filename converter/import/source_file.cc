#include "converter/import/source_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "converter/import/dictzip.h"

namespace importer {

namespace {

constexpr std::size_t kChunk = 1 << 20;

// A zlib failure as a message; errno for a failure of the file itself.
std::string gz_reason(gzFile f) {
  int code = 0;
  const char* msg = gzerror(f, &code);
  if (code == Z_ERRNO) return std::strerror(errno);
  return msg && *msg ? msg : "unknown error";
}

}  // namespace

bool file_exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

std::size_t file_size(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? static_cast<std::size_t>(st.st_size) : 0;
}

bool SourceBytes::reserve(std::size_t n) {
  if (n == 0) n = 1;
  char* p = static_cast<char*>(std::realloc(data.get(), n));
  if (!p) return false;
  data.release();
  data.reset(p);
  return true;
}

namespace {

// A dictzip file is inflated chunk by chunk, in parallel; true when that
// gave out. The file is mapped, whole and at once: page by page, its pages
// would cost more than its inflating.
bool read_dictzip(int fd, std::size_t size, SourceBytes& out) {
  void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
  if (map == MAP_FAILED) return false;
  const bool done = inflate_dictzip(std::string_view(static_cast<const char*>(map), size), out);
  ::munmap(map, size);
  return done;
}

// A plain file, read into memory of its size.
bool read_plain(int fd, std::size_t size, SourceBytes& out, int& err) {
  if (!out.reserve(size + 1)) return err = ENOMEM, false;
  std::size_t room = size + 1;
  for (;;) {
    if (out.size == room) {
      // The file grew while it was read.
      room *= 2;
      if (!out.reserve(room)) return err = ENOMEM, false;
    }
    const ssize_t n = ::read(fd, out.data.get() + out.size, room - out.size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return err = errno, false;
    }
    if (n == 0) return true;
    out.size += static_cast<std::size_t>(n);
  }
}

// A gzip file that is no dictzip file (or whose table does not fit), as one
// stream, appended in pieces: of the room reserved for the size its trailer
// names only what the data fills is ever touched.
bool read_gzip(const std::string& path, std::size_t expected, SourceBytes& out, std::string& error) {
  gzFile f = gzopen(path.c_str(), "rb");
  if (!f) {
    error = "cannot open " + path + ": " + std::strerror(errno ? errno : ENOMEM);
    return false;
  }
  gzbuffer(f, 256 * 1024);
  std::size_t room = std::max<std::size_t>(expected, 256 * 1024);
  for (;;) {
    if (out.size == room) room *= 2;
    if (!out.reserve(room)) {
      error = "cannot read " + path + ": " + std::strerror(ENOMEM);
      gzclose(f);
      return false;
    }
    const std::size_t want = std::min<std::size_t>(room - out.size, 1u << 30);
    const int n = gzread(f, out.data.get() + out.size, static_cast<unsigned>(want));
    if (n < 0) {
      error = "cannot read " + path + ": " + gz_reason(f);
      gzclose(f);
      return false;
    }
    if (n == 0) break;
    out.size += static_cast<std::size_t>(n);
  }
  int code = 0;
  gzerror(f, &code);
  // A compressed stream cut short reads as an end with Z_BUF_ERROR.
  if (code != Z_OK) {
    error = "cannot read " + path + ": " + gz_reason(f);
    gzclose(f);
    return false;
  }
  gzclose(f);
  return true;
}

}  // namespace

bool read_whole(const std::string& path, SourceBytes& out, std::string& error) {
  out.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    error = "cannot open " + path + ": " + std::strerror(errno);
    return false;
  }
  struct stat st;
  unsigned char head[4] = {0, 0, 0, 0};
  std::size_t size = 0;
  bool gzip = false;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    size = static_cast<std::size_t>(st.st_size);
    gzip = size >= 18 && ::pread(fd, head, 4, 0) == 4 && head[0] == 0x1F && head[1] == 0x8B;
  }
  if (gzip && (head[3] & 4) && read_dictzip(fd, size, out)) {
    ::close(fd);
    return true;
  }
  if (!gzip && S_ISREG(st.st_mode)) {
    int err = 0;
    const bool read = read_plain(fd, size, out, err);
    ::close(fd);
    if (!read) error = "cannot read " + path + ": " + std::strerror(err);
    return read;
  }
  // The size a gzip file names in its trailer (modulo 2^32): a guess, to
  // reserve memory once.
  std::size_t expected = 0;
  unsigned char tail[4] = {0, 0, 0, 0};
  if (gzip && ::pread(fd, tail, 4, static_cast<off_t>(size - 4)) == 4) {
    expected = tail[0] | tail[1] << 8 | tail[2] << 16 | static_cast<std::size_t>(tail[3]) << 24;
    if (expected >= (std::size_t{1} << 30)) expected = 0;
  }
  ::close(fd);
  return read_gzip(path, expected, out, error);
}

LineSource::~LineSource() {
  if (gz_) gzclose(static_cast<gzFile>(gz_));
}

bool LineSource::open(const std::string& path, std::string& error) {
  path_ = path;
  gzFile f = gzopen(path.c_str(), "rb");
  if (!f) {
    error = "cannot open " + path + ": " + std::strerror(errno ? errno : ENOMEM);
    return false;
  }
  gzbuffer(f, 256 * 1024);
  gz_ = f;
  buf_.assign(kChunk, '\0');
  pos_ = end_ = 0;
  if (!fill() && !error_.empty()) {
    error = error_;
    return false;
  }
  return true;
}

bool LineSource::fill() {
  if (eof_) return false;
  if (pos_ > 0) {
    std::memmove(buf_.data(), buf_.data() + pos_, end_ - pos_);
    end_ -= pos_;
    pos_ = 0;
  }
  if (end_ == buf_.size()) buf_.resize(buf_.size() * 2);  // a line longer than the buffer
  auto f = static_cast<gzFile>(gz_);
  const int n = gzread(f, buf_.data() + end_, static_cast<unsigned>(buf_.size() - end_));
  if (n < 0) {
    error_ = "cannot read " + path_ + ": " + gz_reason(f);
    eof_ = true;
    return false;
  }
  if (n == 0) {
    int code = 0;
    gzerror(f, &code);
    if (code != Z_OK) error_ = "cannot read " + path_ + ": " + gz_reason(f);
    eof_ = true;
    return false;
  }
  end_ += static_cast<std::size_t>(n);
  return true;
}

bool LineSource::next(std::string_view& line) {
  for (;;) {
    const char* b = buf_.data() + pos_;
    const void* lf = std::memchr(b, '\n', end_ - pos_);
    if (lf) {
      const std::size_t len = static_cast<const char*>(lf) - b;
      line = std::string_view(b, len);
      pos_ += len + 1;
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      ++line_no_;
      return true;
    }
    if (!fill()) {
      if (pos_ == end_ || !error_.empty()) return false;
      line = std::string_view(buf_.data() + pos_, end_ - pos_);
      pos_ = end_;
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      ++line_no_;
      return true;
    }
  }
}

bool LineSource::failed(std::string& error) const {
  if (error_.empty()) return false;
  error = error_;
  return true;
}

}  // namespace importer
