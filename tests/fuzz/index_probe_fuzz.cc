// The index probe: an index file and a dictionary made from the input,
// opened with the checks of a real run (rebuilt when they say so), then a
// candidate looked up through it.
#include <cstdio>
#include <cstring>

#include "addin/dict/index_format.h"
#include "addin/dict/index_stamp.h"
#include "addin/dict/lookup.h"
#include "addin/dict/open_dictionary.h"
#include "addin/state/run.h"
#include "tests/fuzz/fuzz_host.h"

namespace {

// An index of the right length for its count, its slots taken from raw,
// so most inputs pass the checks and reach the probe.
std::string well_formed(std::string_view raw, uint16_t count) {
  const uint32_t m = addin::dict::table_size(count % 4000);
  std::string f(addin::dict::index_file_size(m), '\0');
  f.replace(0, 6, "MIRKA ");
  addin::dict::put_be32(reinterpret_cast<unsigned char*>(f.data()) + 6, count % 4000);
  // Slots near the start of the table and near its end, where probes wrap.
  const size_t half = raw.size() / 2;
  f.replace(16, half < f.size() - 17 ? half : f.size() - 17, raw.substr(0, half));
  const std::string_view tail = raw.substr(half);
  const size_t room = f.size() - 17 - 16;
  const size_t at = 16 + room - (tail.size() < room ? tail.size() : room);
  f.replace(at, tail.size() < room ? tail.size() : room, tail.substr(0, room));
  f.back() = ' ';
  return f;
}

}  // namespace

// Input: flags, count (u16), word, index bytes (u16 length), dictionary.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::host();
  fuzz::Input in(data, size);
  const uint8_t flags = in.byte();
  const uint16_t count = in.u16();
  const std::string_view word = in.piece();
  const std::string_view index = in.piece(true);
  const std::string_view dict = in.rest();

  const std::string dic = fuzz::scratch_file("d.dic"), idx = fuzz::scratch_file("d.idx");
  fuzz::write_file(dic, dict);
  fuzz::write_file(idx, flags & 1 ? std::string(index) : well_formed(index, count));
  // Index newer than its dictionary, and stamped as built from it, unless
  // the input asks for a rebuild.
  fuzz::set_time(dic, 1000000000);
  fuzz::set_time(idx, flags & 2 ? 999999000 : 1000000100);
  platform::files::Status dic_st, idx_st;
  if (!(flags & 2) && platform::files::status_of(dic.c_str(), dic_st) &&
      platform::files::status_of(idx.c_str(), idx_st))
    addin::dict::write_stamp(idx.c_str(), dic_st, idx_st);
  else
    std::remove(addin::dict::stamp_path(idx.c_str()).c_str());

  static addin::Run r;
  r.cfg.str_pas.fill('\0');
  const std::string prefix = fuzz::scratch() + "/";
  std::memcpy(r.cfg.str_pas.data(), prefix.data(), prefix.size());
  r.cfg.dic_names[0] = {'d', '\0'};
  r.cfg.StrPart[0] = {static_cast<char>(flags & 4 ? '1' : '0'), '\0'};
  r.cap.phrase = false;
  r.dic.Dic = 1;
  r.cap.str.fill('\0');
  const size_t n = word.size() < addin::kWordSize - 1 ? word.size() : addin::kWordSize - 1;
  std::memcpy(r.cap.str.data(), word.data(), n);
  r.cap.size = static_cast<int>(n);
  try {
    addin::dict::open_dictionary(r.cfg, r.cap, r.dic);
    if (addin::dict::lookup_candidate(r.cap, r.dic)) {
      if (strnlen(r.dic.str_m.data(), r.dic.str_m.size()) == r.dic.str_m.size()) __builtin_trap();
      if (std::strcmp(r.dic.str_e.data(), r.cap.str.data()) != 0) __builtin_trap();
    }
    addin::myfclose(r);
  } catch (const addin::RunEnd&) {
    addin::close_files(r);  // as the add-in does where the run ends
  }
  if (r.dic.fp_d.is_open() || r.dic.fp_x.is_open()) __builtin_trap();
  return 0;
}
