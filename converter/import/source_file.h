// Reading the files of a source: whole, or line by line, plain or
// gzip-compressed (dictzip's .dz is gzip with an index of chunks; read as one
// stream it is plain gzip), through zlib.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace importer {

// The bytes of a file read whole, in memory that only the reading writes: a
// zero-fill first would touch every page of a large file twice.
struct SourceBytes {
  struct Free {
    void operator()(char* p) const { std::free(p); }
  };
  std::unique_ptr<char[], Free> data;
  std::size_t size = 0;
  std::size_t room = 0;  // reserved, where it is grown piece by piece
  std::string_view view() const { return {data.get(), size}; }
  void clear() {
    data.reset();
    size = room = 0;
  }
  // Room for n bytes, the first size of them kept; false when there is no
  // memory for it.
  bool reserve(std::size_t n);
};

// Reads the whole file into out. Returns false with a message in error
// ("cannot open ...: reason", "... is damaged: reason").
bool read_whole(const std::string& path, SourceBytes& out, std::string& error);

// A stretch of a data file that an index names.
struct Stretch {
  std::uint64_t at = 0, len = 0;
};

// The data file of a dictionary as its index reads it: a plain file whole;
// a compressed one streamed, of which only the stretches asked for are
// held, so that a small file that inflates to gigabytes costs no more
// memory than its records use.
struct DataFile {
  std::uint64_t size = 0;  // of all the data
  std::string_view all;    // all of it, when it is held whole
  SourceBytes whole;       // a plain file
  struct Held {
    std::uint64_t at, len;  // in the data
    std::size_t kept_at;    // in kept
  };
  std::vector<Held> held;  // sorted, apart
  SourceBytes kept;        // their bytes
};

// Reads path for the stretches wanted (in any order, overlapping or not).
bool read_data(const std::string& path, const std::vector<Stretch>& wanted, DataFile& out, std::string& error);

// bytes as a data file held whole (the fuzz targets).
void data_in_memory(std::string_view bytes, DataFile& out);

// Bytes at..at+len of the data; empty unless the data holds them and a
// stretch asked for does.
std::string_view data_bytes(const DataFile& d, std::uint64_t at, std::uint64_t len);

// True when the file exists (and can be looked at).
bool file_exists(const std::string& path);

// Lines of a file read in chunks: each line without its LF (and without the
// CR before it). A line longer than most is not held: only its first most
// bytes are given, with too_long() set.
class LineSource {
 public:
  LineSource() = default;
  ~LineSource();
  LineSource(const LineSource&) = delete;
  LineSource& operator=(const LineSource&) = delete;

  bool open(const std::string& path, std::string& error, std::size_t most = std::size_t{1} << 20);
  // False at the end of the file or on an error (see failed()).
  bool next(std::string_view& line);
  std::size_t line_number() const { return line_no_; }
  bool too_long() const { return too_long_; }
  bool failed(std::string& error) const;
  // The first bytes of the file, for format detection; valid after open.
  std::string_view head() const { return std::string_view(buf_).substr(pos_, end_ - pos_); }

 private:
  bool fill();
  void* gz_ = nullptr;
  std::string path_;
  std::string buf_;
  std::size_t pos_ = 0, end_ = 0;
  std::size_t line_no_ = 0;
  bool eof_ = false;
  std::size_t most_ = 0;
  bool too_long_ = false;  // the line given was cut
  bool skipping_ = false;  // the rest of a cut line is still to be passed over
  std::string error_;
};

}  // namespace importer
