// Reading the files of a source: whole, or line by line, plain or
// gzip-compressed (dictzip's .dz is gzip with an index of chunks; read as one
// stream it is plain gzip), through zlib.
#pragma once
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

namespace importer {

// The bytes of a file read whole, in memory that only the reading writes: a
// zero-fill first would touch every page of a large file twice.
struct SourceBytes {
  struct Free {
    void operator()(char* p) const { std::free(p); }
  };
  std::unique_ptr<char[], Free> data;
  std::size_t size = 0;
  std::string_view view() const { return {data.get(), size}; }
  void clear() {
    data.reset();
    size = 0;
  }
  // Room for n bytes, the first size of them kept; false when there is no
  // memory for it.
  bool reserve(std::size_t n);
};

// Reads the whole file into out. Returns false with a message in error
// ("cannot open ...: reason", "... is damaged: reason").
bool read_whole(const std::string& path, SourceBytes& out, std::string& error);

// True when the file exists (and can be looked at).
bool file_exists(const std::string& path);

// Its size in bytes; 0 when it cannot be looked at.
std::size_t file_size(const std::string& path);

// Lines of a file read in chunks: each line without its LF (and without the
// CR before it).
class LineSource {
 public:
  LineSource() = default;
  ~LineSource();
  LineSource(const LineSource&) = delete;
  LineSource& operator=(const LineSource&) = delete;

  bool open(const std::string& path, std::string& error);
  // False at the end of the file or on an error (see failed()).
  bool next(std::string_view& line);
  std::size_t line_number() const { return line_no_; }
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
  std::string error_;
};

}  // namespace importer
