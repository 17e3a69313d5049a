#include "converter/import/source_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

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

namespace {

// The size a file will have once read: its own, or for a gzip file the
// size its trailer names (modulo 2^32); a guess, to reserve memory once.
std::size_t expected_size(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || st.st_size < 18) return 0;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return 0;
  unsigned char magic[2] = {0, 0}, tail[4] = {0, 0, 0, 0};
  std::size_t size = static_cast<std::size_t>(st.st_size);
  if (std::fread(magic, 1, 2, f) == 2 && magic[0] == 0x1F && magic[1] == 0x8B &&
      std::fseek(f, -4, SEEK_END) == 0 && std::fread(tail, 1, 4, f) == 4) {
    const std::size_t isize = tail[0] | tail[1] << 8 | tail[2] << 16 | static_cast<std::size_t>(tail[3]) << 24;
    size = isize < (std::size_t{1} << 30) ? isize : 0;
  }
  std::fclose(f);
  return size;
}

}  // namespace

namespace {

// A dictzip file is inflated chunk by chunk, in parallel; true when that
// gave out. Anything else is read as a stream. The file is mapped, whole
// and at once: page by page, its pages would cost more than its inflating.
bool read_dictzip(const std::string& path, std::string& out) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  unsigned char head[4] = {0, 0, 0, 0};
  bool done = false;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 18 && ::pread(fd, head, 4, 0) == 4 &&
      head[0] == 0x1F && head[1] == 0x8B && (head[3] & 4)) {
    const auto size = static_cast<std::size_t>(st.st_size);
    void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    if (map != MAP_FAILED) {
      done = inflate_dictzip(std::string_view(static_cast<const char*>(map), size), out);
      ::munmap(map, size);
    }
  }
  ::close(fd);
  return done;
}

}  // namespace

bool read_whole(const std::string& path, std::string& out, std::string& error) {
  out.clear();
  if (read_dictzip(path, out)) return true;
  out.reserve(expected_size(path));
  gzFile f = gzopen(path.c_str(), "rb");
  if (!f) {
    error = "cannot open " + path + ": " + std::strerror(errno ? errno : ENOMEM);
    return false;
  }
  gzbuffer(f, 256 * 1024);
  // Read in pieces and appended, so that of the memory reserved only what
  // the data fills is ever touched.
  static std::array<char, 256 * 1024> piece;
  for (;;) {
    const int n = gzread(f, piece.data(), static_cast<unsigned>(piece.size()));
    if (n < 0) {
      error = "cannot read " + path + ": " + gz_reason(f);
      gzclose(f);
      return false;
    }
    if (n == 0) break;
    out.append(piece.data(), static_cast<std::size_t>(n));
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
