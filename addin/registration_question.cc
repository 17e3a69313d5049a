// The question after a word that no dictionary holds: register it?
#include "addin/dict/regist.h"
#include "addin/output.h"

namespace addin {

namespace {
constexpr const char* kRegisterQuestion = " Register ? ";
}  // namespace

void ask_registration(Run& r) {
  if (host::Adi_YesNo(kRegisterQuestion, 1) == 1) {
    // The word as captured, never a case variant or base form tried during
    // the search; a double-byte word has no variants, so str still holds it.
    const char* word = r.oldCharAtr == 2 ? r.str.data() : r.oldstr.data();
    dict::regist(r, word, r.CharAtr);
  }
  myfclose(r);
}

}  // namespace addin
