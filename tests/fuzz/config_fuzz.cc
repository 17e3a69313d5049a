// MIRKA.CFG: any bytes as the settings file.
#include <cstring>

#include "addin/config.h"
#include "addin/state/run.h"
#include "tests/fuzz/fuzz_host.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::host();
  fuzz::write_file(fuzz::scratch_file("MIRKA.CFG"), {reinterpret_cast<const char*>(data), size});
  static addin::Run r;
  r.cfg = {};
  r.cfg.fp_cfg = r.rules.fp_s = nullptr;
  r.dic.fp_d.close();
  r.dic.fp_x.close();
  try {
    addin::read_settings(r.cfg, 1);
  } catch (const addin::RunEnd&) {
  }
  // Every field the reader filled is a terminated text within its buffer.
  // Dic_Pass, "~/" resolved, still leaves room for a base name and ".dic".
  if (strnlen(r.cfg.str_pas.data(), r.cfg.str_pas.size()) + 8 + 4 + 1 > r.cfg.str_pas.size()) __builtin_trap();
  for (const auto& d : r.cfg.dic_names)
    if (strnlen(d.data(), d.size()) == d.size()) __builtin_trap();
  if (r.cfg.fp_cfg) __builtin_trap();  // the file is closed on every way out
  return 0;
}
