// The rules file: any bytes read into the rule table, then every base form
// the rules make for a word, looked up by a stand-in dictionary that answers
// from the input.
#include <cstdio>
#include <cstring>

#include "addin/forms/assemble_meaning.h"
#include "addin/forms/find_in_dictionary.h"
#include "addin/forms/read_syn.h"
#include "addin/run.h"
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
  r.SYNINFO = {};
  r.Preno = 0;
  std::FILE* fp = rules.empty() ? std::fopen("/dev/null", "rb")
                                : fmemopen(const_cast<char*>(rules.data()), rules.size(), "rb");
  addin::forms::ReadSyn(fp, r);
  std::fclose(fp);
  for (const auto& s : r.SYNINFO) {
    if (!terminated(s.pSufPre) || !terminated(s.pOrgPart) || !terminated(s.pSufWord) ||
        !terminated(s.pBchange) || !terminated(s.pMean) || !terminated(s.pAftPart))
      __builtin_trap();
  }

  r.oldstr.fill('\0');
  const size_t wn = word.size() < r.oldstr.size() - 1 ? word.size() : r.oldstr.size() - 1;
  std::memcpy(r.oldstr.data(), word.data(), wn);
  r.oldsize = static_cast<int>(wn);
  r.oldCharAtr = hits & 0x80 ? 0 : 1;
  r.Part = hits & 0x40 ? 1 : 0;
  r.Dic = 1;
  r.AddMod = 0;
  r.str_disp[0] = '\0';
  r.cfg.str_cmt[0] = hits & 0x20 ? '0' : '1';
  unsigned calls = 0;
  auto lookup = [&](addin::Run& run) {
    if (run.size < 0 || run.size >= addin::kWordSize) __builtin_trap();
    if (strnlen(run.str.data(), run.str.size()) == run.str.size()) __builtin_trap();
    if (++calls > 100000) __builtin_trap();  // the rules must come to an end
    if (((hits & 0x1F) == 0) || calls % (hits & 0x1F) != 0) return false;
    std::memset(run.str_op.data(), 0, run.str_op.size());
    std::memcpy(run.str_op.data(), part.data(), part.size() < 5 ? part.size() : 5);
    std::snprintf(run.str_m.data(), run.str_m.size(), "m1,m2 ;c\r\n");
    return true;
  };
  try {
    if (addin::forms::find_in_dictionary(r, lookup)) addin::forms::assemble_meaning(r);
  } catch (const addin::RunEnd&) {
  }
  return 0;
}
