// A dictzip file of any bytes: the table of chunks and the chunks are read
// chunk by chunk as from a file; what comes out, when anything does, is what
// zlib reads from the same bytes as one gzip stream.
#include <zlib.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "converter/import/dictzip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  importer::DataFile all;
  all.held = {{0, UINT64_MAX, 0}};
  if (!importer::inflate_dictzip(in, all)) {
    if (all.kept.size != 0) __builtin_trap();
    return 0;
  }
  const importer::SourceBytes& out = all.kept;
  std::string whole(out.size + 1, '\0');
  z_stream z{};
  if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) return 0;
  z.next_in = const_cast<Bytef*>(data);
  z.avail_in = static_cast<uInt>(size);
  z.next_out = reinterpret_cast<Bytef*>(whole.data());
  z.avail_out = static_cast<uInt>(whole.size());
  const int r = inflate(&z, Z_FINISH);
  const std::size_t n = whole.size() - z.avail_out;
  inflateEnd(&z);
  if (r != Z_STREAM_END || n != out.size || whole.compare(0, n, out.view()) != 0) __builtin_trap();
  return 0;
}
