// Reads and writes of the index file.
#include "addin/dict/index_file.h"

#include <cerrno>
#include <cstring>

#include "addin/dict/index_format.h"
#include "addin/dict/index_stamp.h"
#include "addin/dict/slot_reader.h"

namespace addin::dict {

namespace files = platform::files;

namespace {
// 1980-01-01 00:00 UTC, the earliest time a DOS key can show.
constexpr int64_t kOutdatedTime = 315532800;
}  // namespace

// A file shorter than the header still returns true, with magic or has_count left false; only a
// failed read returns false.
bool read_index_header(int fd, IndexHeader& h) {
  unsigned char head[kCountOffset + 4] = {};
  size_t got = 0;
  if (!files::read_at(fd, head, sizeof head, 0, got)) return false;
  h.magic = got >= static_cast<size_t>(kMagicCompared) && std::memcmp(head, kMagic, kMagicCompared) == 0;
  h.has_count = got == sizeof head;
  h.count = h.has_count ? get_be32(head + kCountOffset) : 0;
  return true;
}

void put_index_header(unsigned char* p, uint32_t count) {
  // Clearing comes first, so header bytes outside the magic and the count are zero; p must have
  // room for kHeaderSize bytes.
  std::memset(p, 0, kHeaderSize);
  std::memcpy(p, kMagic, 6);
  put_be32(p + kCountOffset, count);
}

// The test for 0 keeps count - 1 from wrapping round to 4294967295.
bool table_changes_at(uint32_t count) { return count > 0 && table_size(count) != table_size(count - 1); }

bool read_slot(int fd, uint32_t k, uint32_t& hash, uint32_t& offset) {
  unsigned char slot[kSlotSize];
  size_t got = 0;
  // A slot cut short by the end of the file counts as a failure, and hash and offset keep their
  // old values.
  if (!files::read_at(fd, slot, sizeof slot, slot_offset(k), got) || got != sizeof slot) return false;
  hash = get_be32(slot);
  offset = get_be32(slot + 4);
  return true;
}

bool write_slot(int fd, uint32_t k, uint32_t hash, uint32_t offset) {
  unsigned char slot[kSlotSize];
  put_be32(slot, hash);
  put_be32(slot + 4, offset);
  return files::write_at(fd, slot, sizeof slot, slot_offset(k));
}

// Linear probing from hs, which must be below m: with m = 8 and hs = 6 it tries 6, 7, 0 and on to
// 5, then reports kFull. k is set only on kFound.
FreeSlot find_free_slot(int fd, uint32_t m, uint32_t hs, uint32_t& k) {
  SlotReader slots(fd, m);
  uint32_t n = hs;
  bool wrapped = false;
  for (;;) {
    uint32_t lu = 0, off = 0;
    if (!slots.get(n, lu, off)) return FreeSlot::kUnreadable;
    // Both fields must be zero, since hash 0 is a valid value for a taken slot.
    if (lu == 0 && off == 0) break;
    ++n;
    if (!wrapped && n == m) {
      wrapped = true;
      n = 0;
    }
    // Tested after the wrap, so that hs = 0 ends as soon as n returns to 0.
    if (wrapped && n == hs) return FreeSlot::kFull;
  }
  k = n;
  return FreeSlot::kFound;
}

bool mark_outdated(int fd) { return files::set_mtime(fd, kOutdatedTime); }
bool mark_current(int fd) { return files::touch_now(fd); }

bool IndexTarget::create() {
  const int err = file_.create(final_name_);
  // The error code is handed on in errno, which becomes 0 on success.
  errno = err;
  return err == 0;
}

// True does not tell whether the file was kept or newly created.
bool IndexTarget::recreate_if_removed() { return file_.still_named() || create(); }

bool IndexTarget::write(const void* data, size_t size, uint64_t at) const {
  return files::write_at(file_.fd(), data, size, at);
}

bool IndexTarget::commit() {
  const int err = file_.commit();
  errno = err;
  return err == 0;
}

void remove_stale_temps(const char* index_name, const char* beside_name) {
  files::remove_stale_temps(index_name, {beside_name, stamp_path(index_name)});
}

}  // namespace addin::dict
