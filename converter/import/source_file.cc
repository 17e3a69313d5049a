#include "converter/import/source_file.h"

#include <sys/stat.h>
#include <zlib.h>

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
// gave out. Anything else is read as a stream.
bool read_dictzip(const std::string& path, std::string& out) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  unsigned char head[4] = {0, 0, 0, 0};
  struct stat st;
  bool done = false;
  if (std::fread(head, 1, 4, f) == 4 && head[0] == 0x1F && head[1] == 0x8B && (head[3] & 4) &&
      ::fstat(fileno(f), &st) == 0 && st.st_size > 0) {
    std::string file(static_cast<std::size_t>(st.st_size), '\0');
    std::memcpy(file.data(), head, 4);
    if (std::fread(file.data() + 4, 1, file.size() - 4, f) == file.size() - 4 && std::fgetc(f) == EOF)
      done = inflate_dictzip(file, out);
  }
  std::fclose(f);
  return done;
}

}  // namespace

bool read_whole(const std::string& path, std::string& out, std::string& error) {
  out.clear();
  if (read_dictzip(path, out)) return true;
  out.reserve(expected_size(path) + kChunk);
  gzFile f = gzopen(path.c_str(), "rb");
  if (!f) {
    error = "cannot open " + path + ": " + std::strerror(errno ? errno : ENOMEM);
    return false;
  }
  gzbuffer(f, 256 * 1024);
  for (;;) {
    const std::size_t at = out.size();
    out.resize(at + kChunk);
    const int n = gzread(f, out.data() + at, static_cast<unsigned>(kChunk));
    if (n < 0) {
      error = "cannot read " + path + ": " + gz_reason(f);
      gzclose(f);
      return false;
    }
    out.resize(at + static_cast<std::size_t>(n));
    if (n == 0) break;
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
