#include "converter/import/dictzip.h"

#include <sched.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <system_error>
#include <thread>
#include <vector>

namespace importer {

namespace {

struct Chunk {
  std::size_t in_at, in_len;    // in the file
  std::size_t out_at, out_len;  // in the inflated data
};

struct Table {
  std::vector<Chunk> chunks;
  std::uint32_t crc = 0;  // of all the inflated data, from the trailer
  std::size_t total = 0;  // its size
};

unsigned byte(std::string_view s, std::size_t at) { return static_cast<unsigned char>(s[at]); }
std::size_t le16(std::string_view s, std::size_t at) { return byte(s, at) | byte(s, at + 1) << 8; }
std::uint32_t le32(std::string_view s, std::size_t at) {
  return static_cast<std::uint32_t>(le16(s, at) | le16(s, at + 2) << 16);
}

// No deflate stream inflates to more than about 1032 times its size; a
// table claiming more would have memory reserved for data that is not there.
constexpr std::size_t kMaxRatio = 1032;

// Threads for one file, this one included.
constexpr std::size_t kMostThreads = 8;

// Every field is checked against the file: the chunks must lie in the data,
// the last one running to the 8-byte trailer, and add up to the size it
// names.
bool read_table(std::string_view f, Table& t) {
  constexpr unsigned kHeaderCrc = 2, kExtra = 4, kName = 8, kComment = 16;
  if (f.size() < 18 || byte(f, 0) != 0x1F || byte(f, 1) != 0x8B || byte(f, 2) != 8) return false;
  const unsigned flags = byte(f, 3);
  if (!(flags & kExtra) || (flags & 0xE0)) return false;
  std::size_t p = 10;
  const std::size_t xlen = le16(f, p);
  p += 2;
  if (xlen > f.size() - p) return false;
  std::string_view extra = f.substr(p, xlen), ra;
  p += xlen;
  while (extra.size() >= 4) {
    const std::size_t len = le16(extra, 2);
    if (len > extra.size() - 4) return false;
    if (extra[0] == 'R' && extra[1] == 'A') {
      ra = extra.substr(4, len);
      break;
    }
    extra.remove_prefix(4 + len);
  }
  if (ra.size() < 6) return false;
  const std::size_t version = le16(ra, 0), chunk_len = le16(ra, 2), count = le16(ra, 4);
  if (version != 1 || chunk_len == 0 || count == 0 || ra.size() != 6 + 2 * count) return false;
  for (const unsigned field : {kName, kComment}) {
    if (!(flags & field)) continue;
    const std::size_t nul = f.find('\0', p);
    if (nul == std::string_view::npos) return false;
    p = nul + 1;
  }
  if (flags & kHeaderCrc) p += 2;
  if (p > f.size()) return false;

  t.chunks.clear();
  t.chunks.reserve(count);
  for (std::size_t k = 0; k < count; ++k) {
    const std::size_t size = le16(ra, 6 + 2 * k);
    if (size == 0 || size > f.size() - p) return false;
    t.chunks.push_back({p, size, k * chunk_len, chunk_len});
    p += size;
  }
  // The stream's last block may follow the last chunk, outside the table.
  if (f.size() - p < 8) return false;
  t.chunks.back().in_len += f.size() - 8 - p;
  p = f.size() - 8;
  t.crc = le32(f, p);
  // Below 2^32 for any table, so the trailer's size (mod 2^32) is exact.
  const std::size_t before_last = (count - 1) * chunk_len;
  const std::size_t total = le32(f, p + 4);
  if (total <= before_last || total > before_last + chunk_len) return false;
  t.chunks.back().out_len = total - before_last;
  t.total = total;
  for (const Chunk& c : t.chunks)
    if (c.out_len > c.in_len * kMaxRatio) return false;
  return true;
}

// The cores this process may run on: pinned to a few, it gains nothing
// from more threads than those.
std::size_t usable_cores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
    return static_cast<std::size_t>(CPU_COUNT(&set));
  return std::max(1u, std::thread::hardware_concurrency());
}

// One chunk, raw deflate, into out: it must use all its bytes and give
// exactly its length, and only the last one ends the stream.
bool inflate_chunk(z_stream& z, std::string_view f, const Chunk& c, bool last, char* out, std::uint32_t& crc) {
  if (inflateReset(&z) != Z_OK) return false;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(f.data() + c.in_at));
  z.avail_in = static_cast<uInt>(c.in_len);
  z.next_out = reinterpret_cast<Bytef*>(out);
  z.avail_out = static_cast<uInt>(c.out_len);
  int r = inflate(&z, Z_SYNC_FLUSH);
  if (r == Z_OK && z.avail_out == 0 && z.avail_in > 0) {
    // The output is full: what is left may only be the block ends.
    unsigned char spare;
    z.next_out = &spare;
    z.avail_out = 1;
    r = inflate(&z, Z_SYNC_FLUSH);
  }
  if (z.avail_in != 0 || z.total_out != c.out_len) return false;
  // A chunk before the last must end where a block does, on a byte (its
  // flush), else the next one would not go on from it as the stream does.
  constexpr int kAtBlockEnd = 128;
  if (last ? r != Z_STREAM_END : (r != Z_OK && r != Z_BUF_ERROR) || z.data_type != kAtBlockEnd) return false;
  crc = static_cast<std::uint32_t>(crc32_z(0, reinterpret_cast<const Bytef*>(out), c.out_len));
  return true;
}

}  // namespace

bool inflate_dictzip(std::string_view file, DataFile& out) {
  Table t;
  if (!read_table(file, t)) return false;
  std::vector<DataFile::Held> held;
  std::size_t room = 0;
  for (const DataFile::Held& h : out.held) {
    if (h.at >= t.total) break;
    held.push_back({h.at, std::min<std::uint64_t>(h.len, t.total - h.at), room});
    room += held.back().len;
  }
  // Filled by the threads, so that each takes the first touch of its pages.
  SourceBytes kept;
  if (!kept.reserve(room)) return false;
  kept.size = room;
  const std::size_t n = t.chunks.size();
  std::vector<std::uint32_t> crcs(n, 0);
  std::atomic<std::size_t> next{0};
  std::atomic<bool> failed{false};
  auto work = [&] {
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) {
      failed = true;
      return;
    }
    std::vector<char> scratch;  // only for a chunk that no stretch holds whole
    for (std::size_t k; !failed && (k = next++) < n;) {
      const Chunk& c = t.chunks[k];
      // The first stretch that ends past the chunk's start: a chunk that
      // lies inside it is inflated into its place, any other aside.
      auto h = std::partition_point(held.begin(), held.end(),
                                    [&](const DataFile::Held& x) { return x.at + x.len <= c.out_at; });
      const bool inside = h != held.end() && h->at <= c.out_at && h->at + h->len >= c.out_at + c.out_len;
      if (!inside && scratch.empty()) scratch.resize(t.chunks.front().out_len);
      char* to = inside ? kept.data.get() + h->kept_at + (c.out_at - h->at) : scratch.data();
      if (!inflate_chunk(z, file, c, k + 1 == n, to, crcs[k])) {
        failed = true;
        break;
      }
      for (; !inside && h != held.end() && h->at < c.out_at + c.out_len; ++h) {
        const std::uint64_t from = std::max<std::uint64_t>(h->at, c.out_at);
        const std::uint64_t end = std::min<std::uint64_t>(h->at + h->len, c.out_at + c.out_len);
        std::memcpy(kept.data.get() + h->kept_at + (from - h->at), scratch.data() + (from - c.out_at), end - from);
      }
    }
    inflateEnd(&z);
  };
  // A few threads beside this one, for this file only; each also takes the
  // first touch of its chunks' pages.
  const std::size_t cores = usable_cores();
  std::vector<std::thread> helpers;
  for (std::size_t k = 1; k < std::min({cores, n, kMostThreads}); ++k) {
    try {
      helpers.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // as many as could be had
    }
  }
  work();
  for (std::thread& t : helpers) t.join();
  std::uint32_t crc = 0;
  for (std::size_t k = 0; k < n && !failed; ++k)
    crc = static_cast<std::uint32_t>(crc32_combine(crc, crcs[k], static_cast<z_off_t>(t.chunks[k].out_len)));
  if (failed || crc != t.crc) return false;
  out.size = t.total;
  out.held = std::move(held);
  out.kept = std::move(kept);
  return true;
}

}  // namespace importer
