// The rules file: any bytes read into the rule table, then every base form
// the rules make for a word, as English rules and as Japanese ones, looked
// up by a stand-in dictionary that answers from the input.
#include <cstdio>
#include <cstring>

#include "addin/forms/assemble_meaning.h"
#include "addin/forms/conjugation.h"
#include "addin/forms/find_in_dictionary.h"
#include "addin/forms/read_syn.h"
#include "addin/state/run.h"
#include "tests/fuzz/fuzz_host.h"

namespace {

template <size_t N>
bool terminated(const std::array<char, N>& a) {
  return strnlen(a.data(), N) < N;
}

}  // namespace

// Input: word (length byte, bytes), hit pattern (byte), part code (length
// byte, bytes), then the rules file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::host();
  fuzz::Input in(data, size);
  const std::string_view word = in.piece();
  const uint8_t hits = in.byte();
  const std::string_view part = in.piece();
  const std::string_view rules = in.rest();

  static addin::Run r;
  r.rules.SYNINFO = {};
  r.rules.Preno = 0;
  std::FILE* fp =
      rules.empty() ? std::fopen("/dev/null", "rb") : fmemopen(const_cast<char*>(rules.data()), rules.size(), "rb");
  addin::forms::ReadSyn(fp, r.rules);
  std::fclose(fp);
  for (const auto& s : r.rules.SYNINFO) {
    if (!terminated(s.pSufPre) || !terminated(s.pOrgPart) || !terminated(s.pSufWord) || !terminated(s.pBchange) ||
        !terminated(s.pMean) || !terminated(s.pAftPart))
      __builtin_trap();
  }

  r.cap.oldstr.fill('\0');
  const size_t wn = word.size() < r.cap.oldstr.size() - 1 ? word.size() : r.cap.oldstr.size() - 1;
  std::memcpy(r.cap.oldstr.data(), word.data(), wn);
  r.cap.oldsize = static_cast<int>(wn);
  r.cap.oldCharAtr = hits & 0x80 ? 0 : 1;
  r.dic.Part = hits & 0x40 ? 1 : 0;
  r.dic.Dic = 1;
  r.dic.AddMod = 0;
  r.out.str_disp[0] = '\0';
  r.cfg.str_cmt[0] = hits & 0x20 ? '0' : '1';
  unsigned calls = 0;
  auto lookup = [&](const addin::Capture& cap, addin::Dictionary& dic) {
    if (cap.size < 0 || cap.size >= addin::kWordSize) __builtin_trap();
    if (strnlen(cap.str.data(), cap.str.size()) == cap.str.size()) __builtin_trap();
    if (++calls > 100000) __builtin_trap();  // the rules must come to an end
    if (((hits & 0x1F) == 0) || calls % (hits & 0x1F) != 0) return false;
    std::memset(dic.str_op.data(), 0, dic.str_op.size());
    std::memcpy(dic.str_op.data(), part.data(), part.size() < 5 ? part.size() : 5);
    std::snprintf(dic.str_m.data(), dic.str_m.size(), "m1,m2 ;c\r\n");
    return true;
  };
  try {
    if (addin::forms::find_in_dictionary(r.cap, r.rules, r.dic, lookup))
      addin::forms::assemble_meaning(r.cfg, r.rules, r.dic, r.out);
  } catch (const addin::RunEnd&) {
  }

  // The same table as Japanese rules, the hits' lines marked with the part.
  addin::Conjugations& conj = r.rules.conj;
  conj.table = r.rules.SYNINFO;
  conj.count = addin::kSynRecords;
  conj.depth = 0;
  r.cap.str = r.cap.oldstr;
  r.cap.size = r.cap.oldsize;
  calls = 0;
  auto marked = [&](const addin::Capture& cap, addin::Dictionary& dic) {
    if (!lookup(cap, dic)) return false;
    std::snprintf(dic.str_m.data(), dic.str_m.size(), "{%.5s}m1,{-}m2\r\n", dic.str_op.data());
    return true;
  };
  r.cfg.str_senses[0] = hits & 0x20 ? '1' : '\0';
  r.out.str_disp[0] = '\0';
  r.out.text_items = 0;
  try {
    if (addin::forms::find_japanese(r.cap, r.rules, r.dic, marked)) {
      if (conj.depth < 0 || conj.depth > addin::kConjugationChain) __builtin_trap();
      addin::forms::assemble_meaning(r.cfg, r.rules, r.dic, r.out);
      if (!terminated(addin::forms::rule_notes(r.rules).suffix)) __builtin_trap();
    }
  } catch (const addin::RunEnd&) {
  }
  conj.depth = 0;
  return 0;
}
