// A dictionary line at a slot: the headword scan and the split into part
// code and meaning, on any bytes, reached through a real lookup whose index
// points its candidate at the line.
#include <cstring>
#include <memory>

#include "addin/dict/dict_text.h"
#include "addin/dict/index_format.h"
#include "addin/dict/lookup.h"
#include "addin/state/run.h"
#include "platform/files/files.h"
#include "tests/fuzz/fuzz_host.h"

namespace {

constexpr uint32_t kM = 3989;

std::string index_with(uint32_t hs, uint32_t offset) {
  std::string f(addin::dict::index_file_size(kM), '\0');
  f.replace(0, 6, "MIRKA ");
  auto* p = reinterpret_cast<unsigned char*>(f.data());
  addin::dict::put_be32(p + 6, 1);
  addin::dict::put_be32(p + addin::dict::slot_offset(hs), hs);
  addin::dict::put_be32(p + addin::dict::slot_offset(hs) + 4, offset);
  f.back() = ' ';
  return f;
}

}  // namespace

// Input: mode byte (part mode, candidate source), then the line.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::host();
  fuzz::Input in(data, size);
  const uint8_t mode = in.byte();
  const std::string_view line = in.rest();

  // The scan itself on a buffer of exactly the line's bytes.
  {
    std::unique_ptr<unsigned char[]> exact(new unsigned char[line.size() + 1]);
    std::memcpy(exact.get(), line.data(), line.size());
    int len = -1;
    const auto kind = addin::dict::scan_headword(exact.get(), line.size(), len);
    if (kind == addin::dict::Headword::kFound) {
      if (len < 0 || len > addin::dict::kMaxHeadword) __builtin_trap();
      if (addin::dict::skip_separators(exact.get(), line.size(), len) > line.size()) __builtin_trap();
    }
  }

  static addin::Run r;
  int head = 0;
  const auto kind = addin::dict::scan_headword(reinterpret_cast<const unsigned char*>(line.data()), line.size(), head);
  r.cap.str.fill('\0');
  // The candidate is the line's own headword, or its first bytes.
  size_t n = kind == addin::dict::Headword::kFound && !(mode & 0x80) ? head : (mode & 0x3F);
  if (n > line.size()) n = line.size();
  if (n > addin::kWordSize - 1) n = addin::kWordSize - 1;
  std::memcpy(r.cap.str.data(), line.data(), n);
  r.cap.size = static_cast<int>(n);
  r.dic.Part = mode & 0x40 ? 1 : 0;
  r.dic.ModSize = kM;
  addin::dict::StrConv(r.cap.str.data(), r.dic.str_conv);
  const uint32_t hs = addin::dict::hash(r.dic.str_conv, r.cap.size, kM);

  const std::string dic = fuzz::scratch_file("d.dic"), idx = fuzz::scratch_file("d.idx");
  fuzz::write_file(dic, line);
  fuzz::write_file(idx, index_with(hs, 0));
  r.dic.fp_d = platform::files::open_existing(dic.c_str(), platform::files::Access::kRead);
  r.dic.fp_x = platform::files::open_existing(idx.c_str(), platform::files::Access::kRead);
  try {
    if (addin::dict::lookup_candidate(r.cap, r.dic)) {
      if (strnlen(r.dic.str_m.data(), r.dic.str_m.size()) == r.dic.str_m.size()) __builtin_trap();
      if (strnlen(r.dic.str_op.data(), r.dic.str_op.size()) == r.dic.str_op.size()) __builtin_trap();
      if (std::strcmp(r.dic.str_e.data(), r.cap.str.data()) != 0) __builtin_trap();
    }
    addin::myfclose(r);
  } catch (const addin::RunEnd&) {
    addin::close_files(r);
  }
  return 0;
}
