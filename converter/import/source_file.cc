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
bool read_dictzip(int fd, std::size_t size, DataFile& out) {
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

// Opens path and tells a regular file's size and whether it is gzip (and
// has an extra field, as dictzip does); -1 with a message when it cannot.
int open_source(const std::string& path, std::size_t& size, bool& regular, bool& gzip, bool& extra,
                std::string& error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    error = "cannot open " + path + ": " + std::strerror(errno);
    return -1;
  }
  struct stat st;
  unsigned char head[4] = {0, 0, 0, 0};
  size = 0;
  regular = gzip = extra = false;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    regular = true;
    size = static_cast<std::size_t>(st.st_size);
    gzip = size >= 18 && ::pread(fd, head, 4, 0) == 4 && head[0] == 0x1F && head[1] == 0x8B;
    extra = gzip && (head[3] & 4);
  }
  return fd;
}

// The stretches sorted, those that overlap or touch joined, each given its
// place in kept as though every one were there.
std::vector<DataFile::Held> merge_stretches(const std::vector<Stretch>& wanted) {
  std::vector<Stretch> w;
  w.reserve(wanted.size());
  for (const Stretch& s : wanted)
    if (s.len > 0) w.push_back({s.at, std::min(s.len, UINT64_MAX - s.at)});
  // Most indexes name their data in order.
  const auto before = [](const Stretch& a, const Stretch& b) { return a.at < b.at; };
  if (!std::is_sorted(w.begin(), w.end(), before)) std::sort(w.begin(), w.end(), before);
  std::vector<DataFile::Held> held;
  for (const Stretch& s : w) {
    if (!held.empty() && s.at <= held.back().at + held.back().len) {
      held.back().len = std::max(held.back().len, s.at + s.len - held.back().at);
    } else {
      held.push_back({s.at, s.len, 0});
    }
  }
  std::size_t at = 0;
  for (DataFile::Held& h : held) {
    h.kept_at = at;
    at += h.len;
  }
  return held;
}

// Appends n bytes to kept, its room doubled as it fills.
bool keep(SourceBytes& kept, const char* p, std::size_t n) {
  if (kept.size + n > kept.room) {
    const std::size_t room = std::max(kept.size + n, 2 * kept.room);
    if (!kept.reserve(room)) return false;
    kept.room = room;
  }
  std::memcpy(kept.data.get() + kept.size, p, n);
  kept.size += n;
  return true;
}

// A gzip file (or any other that zlib reads as it is) as one stream, of
// which only the held stretches are kept.
bool stream_data(const std::string& path, DataFile& out, std::string& error) {
  gzFile f = gzopen(path.c_str(), "rb");
  if (!f) {
    error = "cannot open " + path + ": " + std::strerror(errno ? errno : ENOMEM);
    return false;
  }
  gzbuffer(f, 256 * 1024);
  std::vector<char> buf(256 * 1024);
  std::uint64_t at = 0;  // of buf in the data
  std::size_t next = 0;  // the first held stretch not yet passed
  for (;;) {
    const int n = gzread(f, buf.data(), static_cast<unsigned>(buf.size()));
    if (n <= 0) {
      int code = 0;
      gzerror(f, &code);
      // A compressed stream cut short reads as an end with Z_BUF_ERROR.
      if (n < 0 || code != Z_OK) {
        error = "cannot read " + path + ": " + gz_reason(f);
        gzclose(f);
        return false;
      }
      break;
    }
    const std::uint64_t end = at + static_cast<std::uint64_t>(n);
    for (; next < out.held.size() && out.held[next].at < end; ++next) {
      const DataFile::Held& h = out.held[next];
      const std::uint64_t from = std::max(h.at, at), to = std::min(h.at + h.len, end);
      if (from < to && !keep(out.kept, buf.data() + (from - at), to - from)) {
        error = "cannot read " + path + ": " + std::strerror(ENOMEM);
        gzclose(f);
        return false;
      }
      if (h.at + h.len > end) break;  // goes on in the next piece
    }
    at = end;
  }
  gzclose(f);
  out.size = at;
  return true;
}

}  // namespace

bool read_whole(const std::string& path, SourceBytes& out, std::string& error) {
  out.clear();
  std::size_t size = 0;
  bool regular = false, gzip = false, extra = false;
  const int fd = open_source(path, size, regular, gzip, extra, error);
  if (fd < 0) return false;
  if (!gzip && regular) {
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

bool read_data(const std::string& path, const std::vector<Stretch>& wanted, DataFile& out, std::string& error) {
  out = DataFile();
  std::size_t size = 0;
  bool regular = false, gzip = false, extra = false;
  const int fd = open_source(path, size, regular, gzip, extra, error);
  if (fd < 0) return false;
  if (!gzip && regular) {
    int err = 0;
    const bool read = read_plain(fd, size, out.whole, err);
    ::close(fd);
    if (!read) {
      error = "cannot read " + path + ": " + std::strerror(err);
      return false;
    }
    out.all = out.whole.view();
    out.size = out.all.size();
    return true;
  }
  out.held = merge_stretches(wanted);
  const bool chunked = extra && read_dictzip(fd, size, out);
  ::close(fd);
  return chunked || stream_data(path, out, error);
}

void data_in_memory(std::string_view bytes, DataFile& out) {
  out = DataFile();
  out.all = bytes;
  out.size = bytes.size();
}

std::string_view data_bytes(const DataFile& d, std::uint64_t at, std::uint64_t len) {
  if (at > d.size || len > d.size - at) return {};
  if (d.all.data() != nullptr) return d.all.substr(at, len);
  auto h = std::upper_bound(d.held.begin(), d.held.end(), at,
                            [](std::uint64_t a, const DataFile::Held& x) { return a < x.at; });
  if (h == d.held.begin()) return {};
  --h;
  if (at + len > h->at + h->len) return {};
  const std::size_t k = h->kept_at + (at - h->at);
  if (k > d.kept.size || len > d.kept.size - k) return {};
  return d.kept.view().substr(k, len);
}

LineSource::~LineSource() {
  if (gz_) gzclose(static_cast<gzFile>(gz_));
}

bool LineSource::open(const std::string& path, std::string& error, std::size_t most) {
  path_ = path;
  most_ = most;
  gzFile f = gzopen(path.c_str(), "rb");
  if (!f) {
    error = "cannot open " + path + ": " + std::strerror(errno ? errno : ENOMEM);
    return false;
  }
  gzbuffer(f, 256 * 1024);
  gz_ = f;
  buf_.assign(std::max(kChunk, most + 1), '\0');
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
  too_long_ = false;
  while (skipping_) {
    const void* lf = std::memchr(buf_.data() + pos_, '\n', end_ - pos_);
    if (lf) {
      pos_ = static_cast<std::size_t>(static_cast<const char*>(lf) - buf_.data()) + 1;
      skipping_ = false;
    } else {
      pos_ = end_;
      if (!fill()) return false;
    }
  }
  for (;;) {
    const char* b = buf_.data() + pos_;
    const std::size_t held = end_ - pos_;
    const void* lf = std::memchr(b, '\n', std::min(held, most_ + 1));
    if (lf) {
      const std::size_t len = static_cast<const char*>(lf) - b;
      line = std::string_view(b, len);
      pos_ += len + 1;
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      ++line_no_;
      return true;
    }
    if (held > most_) {
      // Its first bytes, and the rest passed over on the next call.
      line = std::string_view(b, most_);
      pos_ += most_;
      too_long_ = skipping_ = true;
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
