/*
 * Ties an index to its dictionary by a fixed-size record of both files' states. Writing and
 * checking share make_stamp: the check builds the stamp it expects and compares bytes, so no field
 * is parsed, and a missing, short or differing stamp gives the same answer, no match.
 */
#include "addin/dict/index_stamp.h"

#include <array>
#include <cstring>

#include "addin/dict/index_format.h"
#include "addin/dict/index_place.h"
#include "platform/files/beside.h"

namespace addin::dict {

namespace files = platform::files;

namespace {

constexpr char kStampMagic[8] = {'M', 'I', 'R', 'K', 'A', 'I', 'X', 'S'};
constexpr uint32_t kLayout = 1;
// 16 + 2 * 48 = 112 bytes.
constexpr size_t kStampSize = 16 + 2 * kFileFieldsSize;
using Stamp = std::array<unsigned char, kStampSize>;

Stamp make_stamp(const files::Status& d, const files::Status& idx) {
  // Zeroed because bytes 12 to 15 are not set below, yet take part in the comparison.
  Stamp s{};
  std::memcpy(s.data(), kStampMagic, sizeof kStampMagic);
  put_be32(s.data() + 8, kLayout);
  put_file_fields(s.data() + 16, d);
  put_file_fields(s.data() + 16 + kFileFieldsSize, idx);
  return s;
}

}  // namespace

void put_file_fields(unsigned char* p, const files::Status& st) {
  // This order is the file format. A negative time wraps to a large unsigned value, which still
  // compares exactly.
  const uint64_t v[] = {st.ino,
                        st.size,
                        static_cast<uint64_t>(st.mtime_s),
                        static_cast<uint64_t>(st.mtime_ns),
                        static_cast<uint64_t>(st.ctime_s),
                        static_cast<uint64_t>(st.ctime_ns)};
  static_assert(sizeof v == kFileFieldsSize);
  for (size_t i = 0; i < std::size(v); ++i) put_be64(p + 8 * i, v[i]);
}

std::string stamp_path(const char* index_name) { return kept_with_index(index_name, ".ixs"); }

// Take idx after the index has its final name, since a rename may move the change time.
bool write_stamp(const char* index_name, const files::Status& d, const files::Status& idx) {
  const Stamp s = make_stamp(d, idx);
  // Not synced: a stamp lost with the power only brings a rebuild.
  files::Beside out;
  files::BesideOptions options;
  options.sync = files::Sync::kNo;
  return out.create(stamp_path(index_name), options) == 0 && files::write_at(out.fd(), s.data(), s.size(), 0) &&
         out.commit() == 0;
}

bool stamp_matches(const char* index_name, const files::Status& d, const files::Status& idx) {
  files::Status own;
  const files::File f = files::open_existing(stamp_path(index_name).c_str(), files::Access::kRead, &own);
  // Without the size test, a longer file could match on its first 112 bytes.
  if (!f.is_open() || own.kind != files::Kind::kRegular || own.size != kStampSize) return false;
  Stamp got{};
  size_t n = 0;
  if (!files::read_at(f.fd(), got.data(), got.size(), 0, n) || n != got.size()) return false;
  return got == make_stamp(d, idx);
}

}  // namespace addin::dict
