// Translation words: the display text's comma items, with the dictionary
// separator " || " ending a word too. A word seen before is offered once.
#include "addin/forms/tword.h"

#include <cstring>

#include "addin/host/adi.h"
#include "addin/state/bounded_text.h"
#include "platform/text/sjis.h"

namespace addin::forms {

namespace {

constexpr int kMinWidth = 2;
// "To Many Tword !  Express only No.1～No.20"
constexpr char kMsgTooManyWords[] = "To Many Tword !  Express only No.1\x81\x60No.20";
// What the assembly puts between the meanings of two dictionaries. A "|"
// anywhere else is a byte of the word.
constexpr char kSeparator[] = " || ";
constexpr size_t kSeparatorLen = sizeof kSeparator - 1;

}  // namespace

int GetTword(Output& out) {
  const char* t = out.str_disp.data();
  const size_t len = strnlen(t, out.str_disp.size());
  int count = 0;
  size_t width = kMinWidth;
  size_t start = 0;

  auto end_word = [&](size_t to) {
    const char* word = t + start;
    auto& slot = out.str_tword[static_cast<size_t>(count)];
    const size_t stored = platform::text::fit_chars(word, to - start, slot.size() - 1);
    if (stored > width) width = stored;
    for (int w = 0; w < count; ++w) {
      const auto& other = out.str_tword[static_cast<size_t>(w)];
      if (std::strlen(other.data()) == stored && std::memcmp(other.data(), word, stored) == 0)
        return;  // a duplicate leaves its slot for the next word
    }
    copy_bounded(slot, word, stored);
    ++count;
  };

  for (size_t k = 0; k < len; ++k) {
    if (count == kTwordSlots) {
      host::Adi_Msg(kMsgTooManyWords, host::kMsgWaitKey);
      break;
    }
    if (t[k] == ',') {
      end_word(k);
      start = k + 1;
    } else if (len - k >= kSeparatorLen && std::memcmp(t + k, kSeparator, kSeparatorLen) == 0) {
      // A blank is never the second byte of a character, so this is the
      // separator wherever it stands.
      end_word(k);
      k += kSeparatorLen - 1;
      start = k + 1;
    }
  }
  out.MaxTw[0] = static_cast<char>(width);
  out.MaxTw[1] = '\0';
  return count;
}

}  // namespace addin::forms
