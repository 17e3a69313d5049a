// The question after a word that no dictionary holds: register it?
#include "addin/registration_question.h"

#include "addin/dict/regist.h"
#include "addin/state/run_end.h"

namespace addin {

namespace {
constexpr const char* kRegisterQuestion = " Register ? ";
constexpr uint8_t kQuestionValue = 1;  // the host's
constexpr int kYes = 1;
}  // namespace

void ask_registration(const Capture& cap, Dictionary& dic) {
  dict::refuse_read_only(dic);
  if (host::Adi_YesNo(kRegisterQuestion, kQuestionValue) == kYes) {
    // The word as captured, never a case variant or base form tried during
    // the search; a double-byte word has no variants, so str still holds it.
    const char* word = cap.oldCharAtr == kCharAtrDoubleByte ? cap.str.data() : cap.oldstr.data();
    dict::regist(dic, word, cap.CharAtr);
  }
}

}  // namespace addin
