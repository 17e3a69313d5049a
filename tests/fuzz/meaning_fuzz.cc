// Meaning assembly and the translation words: any meaning, rule notes and
// an earlier display text, then the split into words for a choice.
#include <cstring>

#include "addin/forms/assemble_meaning.h"
#include "addin/forms/tword.h"
#include "addin/state/run.h"
#include "tests/fuzz/fuzz_host.h"

namespace {

template <size_t N>
void fill(std::array<char, N>& a, std::string_view v) {
  a.fill('\0');
  std::memcpy(a.data(), v.data(), v.size() < N - 1 ? v.size() : N - 1);
}

}  // namespace

// Input: state byte, Sufno/oldSufno bytes, two rule notes and kinds, the
// earlier display text (u16 length), then the meaning.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::host();
  fuzz::Input in(data, size);
  static addin::Run r;
  const uint8_t state = in.byte();
  r.rules.OrgAtr = state % 6;
  r.dic.AddMod = state & 0x08 ? 1 : 0;
  r.dic.Dic = 1 + (state >> 4) % 7;
  r.cfg.str_cmt[0] = state & 0x80 ? '0' : '1';
  r.rules.Sufno = static_cast<int8_t>(in.byte());
  r.rules.oldSufno = static_cast<int8_t>(in.byte());
  r.rules.SYNINFO = {};
  for (size_t k = 0; k < 4; ++k) {
    auto& s = r.rules.SYNINFO[k];
    fill(s.pSufPre, in.byte() & 1 ? "p" : "s");
    fill(s.pMean, in.piece());
  }
  fill(r.out.str_disp, in.piece(true));
  fill(r.dic.str_m, in.rest());

  addin::forms::assemble_meaning(r.cfg, r.rules, r.dic, r.out);
  if (strnlen(r.out.str_disp.data(), r.out.str_disp.size()) == r.out.str_disp.size()) __builtin_trap();
  if (strnlen(r.out.str_j.data(), r.out.str_j.size()) == r.out.str_j.size()) __builtin_trap();

  // As the choice prepares it: the last word ended with ','.
  for (auto& slot : r.out.str_tword) slot.fill('\0');
  r.out.MaxTw.fill('\0');
  const size_t n = strnlen(r.out.str_disp.data(), addin::kDispSize);
  if (n + 1 < static_cast<size_t>(addin::kDispSize)) {
    r.out.str_disp[n] = ',';
    r.out.str_disp[n + 1] = '\0';
  }
  const int words = addin::forms::GetTword(r.out);
  if (words < 0 || words > addin::kTwordSlots) __builtin_trap();
  for (int w = 0; w < words; ++w) {
    const auto& t = r.out.str_tword[static_cast<size_t>(w)];
    if (strnlen(t.data(), t.size()) == t.size()) __builtin_trap();
    if (strnlen(t.data(), t.size()) > static_cast<unsigned char>(r.out.MaxTw[0])) __builtin_trap();
  }
  return 0;
}
