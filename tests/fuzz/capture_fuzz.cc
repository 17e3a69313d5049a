// Word capture: any editor line (up to and past the 1600-byte buffer) and
// any cursor position the editor might report.
#include <cstring>

#include "addin/capture.h"
#include "addin/output.h"
#include "addin/state/run.h"
#include "tests/fuzz/fuzz_host.h"

// Input: cursor x (u16), edit start (u16), line number (u16), then the line.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::MiniHost& h = fuzz::host();
  fuzz::Input in(data, size);
  h.edit_info.nCursorX = in.u16();
  h.edit_info.nEditBeg = in.u16();
  h.block_info.nLineNo = in.u16();
  h.line.assign(in.rest());
  static addin::Run r;
  addin::capture_word(r.cap);
  if (r.cap.size < 0 || r.cap.size >= addin::kWordSize) __builtin_trap();
  if (r.cap.str[static_cast<size_t>(r.cap.size)] != '\0') __builtin_trap();
  if (r.cap.csrX >= r.cap.str_d.size()) __builtin_trap();
  if (r.cap.pw > static_cast<int>(r.cap.csrX) + 1) __builtin_trap();
  // The word stands in the line where the output will write after it.
  const int begin = static_cast<int>(r.cap.csrX) - r.cap.pw;
  if (r.cap.size > 0 && (begin < 0 || std::memcmp(r.cap.str_d.data() + begin, r.cap.str.data(), r.cap.size) != 0))
    __builtin_trap();
  (void)addin::insertion_column(r.cap);
  return 0;
}
