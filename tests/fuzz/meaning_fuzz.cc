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

// Input: state byte, shape byte (Senses, Base, Items, Select, a second hit
// of the dictionary), Sufno/oldSufno bytes, four rules (kind and ending
// from a small set, so that neighbours share one, base part, note), the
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
  const uint8_t shape = in.byte();
  r.cfg.str_senses[0] = shape & 1 ? '1' : '\0';
  r.cfg.str_base[0] = shape & 2 ? '1' : '\0';
  r.cfg.str_items[0] = shape & 4 ? static_cast<char>('0' + (shape >> 5)) : '\0';
  r.cfg.str_sel[0] = "0123"[(shape >> 3) & 3];
  const bool continues = shape & 0x80;
  r.out.text_items = 0;
  r.out.item_limit = 0;
  r.rules.Sufno = static_cast<int8_t>(in.byte());
  r.rules.oldSufno = static_cast<int8_t>(in.byte());
  r.rules.SYNINFO = {};
  for (size_t k = 0; k < 4; ++k) {
    auto& s = r.rules.SYNINFO[k];
    const uint8_t kind = in.byte();
    fill(s.pSufPre, kind & 1 ? "p" : "s");
    fill(s.pSufWord, kind & 2 ? "s" : "es");
    fill(s.pOrgPart, in.piece());
    fill(s.pMean, in.piece());
  }
  fill(r.out.str_disp, in.piece(true));
  fill(r.dic.str_m, in.rest());

  addin::forms::assemble_meaning(r.cfg, r.rules, r.dic, r.out, continues);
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
