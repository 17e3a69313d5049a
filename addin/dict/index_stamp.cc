#include "addin/dict/index_stamp.h"

#include <array>
#include <cstring>

#include "addin/dict/index_format.h"
#include "platform/files/beside.h"

namespace addin::dict {

namespace files = platform::files;

namespace {

constexpr char kStampMagic[8] = {'M', 'I', 'R', 'K', 'A', 'I', 'X', 'S'};
constexpr uint32_t kLayout = 1;
constexpr size_t kFields = 6;
constexpr size_t kStampSize = 16 + 2 * 8 * kFields;
using Stamp = std::array<unsigned char, kStampSize>;

void put_file(unsigned char* p, const files::Status& st) {
  const uint64_t v[kFields] = {st.ino,
                               st.size,
                               static_cast<uint64_t>(st.mtime_s),
                               static_cast<uint64_t>(st.mtime_ns),
                               static_cast<uint64_t>(st.ctime_s),
                               static_cast<uint64_t>(st.ctime_ns)};
  for (size_t i = 0; i < kFields; ++i) {
    put_be32(p + 8 * i, static_cast<uint32_t>(v[i] >> 32));
    put_be32(p + 8 * i + 4, static_cast<uint32_t>(v[i]));
  }
}

Stamp make_stamp(const files::Status& d, const files::Status& idx) {
  Stamp s{};
  std::memcpy(s.data(), kStampMagic, sizeof kStampMagic);
  put_be32(s.data() + 8, kLayout);
  put_file(s.data() + 16, d);
  put_file(s.data() + 16 + 8 * kFields, idx);
  return s;
}

}  // namespace

std::string stamp_path(const char* index_name) {
  std::string name = index_name;
  if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".idx") == 0) name.resize(name.size() - 4);
  return name + ".ixs";
}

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
  if (!f.is_open() || own.kind != files::Kind::kRegular || own.size != kStampSize) return false;
  Stamp got{};
  size_t n = 0;
  if (!files::read_at(f.fd(), got.data(), got.size(), 0, n) || n != got.size()) return false;
  return got == make_stamp(d, idx);
}

}  // namespace addin::dict
