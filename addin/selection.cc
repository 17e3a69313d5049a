// Choosing one translation word before it is written: from a pop-up menu
// (Select '2') or one word at a time on the message line (Select '3').
#include "addin/selection.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "addin/final_write.h"
#include "addin/forms/tword.h"
#include "addin/state/run_end.h"
#include "platform/dos/console.h"

namespace addin {

// Empties the slots, ends the last word with ',' and splits str_disp into
// translation words; a full display text keeps its bytes, and its last word
// then stays unended.
int split_into_words(Output& out) {
  for (auto& slot : out.str_tword) slot.fill('\0');
  for (auto& slot : out.str_tw) slot.fill('\0');
  out.MaxTw.fill('\0');
  const size_t n = strnlen(out.str_disp.data(), kDispSize);
  if (n + 1 < static_cast<size_t>(kDispSize)) {
    out.str_disp[n] = ',';
    out.str_disp[n + 1] = '\0';
  }
  const int count = forms::GetTword(out);
  return count > kTwordSlots ? kTwordSlots : count;
}

namespace {

constexpr const char* kMenuTitle = "Select";
// Item letter right-aligned in two columns, "| ", the word padded (and cut)
// to the widest word's width, one blank.
constexpr const char* kItemFormat = "%2c| %-*.*s ";
constexpr const char* kCounterFormat = " /// (%d/%d) ";

constexpr int kWidestWord = kTwordSize - 1;
// " T| " + widest word + " " + NUL: the item of a 74-byte word fits whole.
static_assert(4 + kWidestWord + 1 + 1 <= kMenuItemSize);

// The counter text msg: two numbers of at most 20.
constexpr int kCounterSize = 50;
// The captured word, the counter and the shown word, whole.
constexpr int kMessageLineSize = (kWordSize - 1) + (kCounterSize - 1) + (kTwordSize - 1) + 1;

using platform::dos::kKeyBackspace;
using platform::dos::kKeyEnter;
using platform::dos::kKeyEsc;

// The translation words into out.Wno; ends the run when there is nothing
// to offer.
void prepare_words(Output& out) {
  out.Wno = split_into_words(out);
  if (out.Wno < 1) end_run();
}

// The menu width: the widest word, never past a slot.
int item_width(const Output& out) {
  const int w = static_cast<unsigned char>(out.MaxTw[0]);
  return w < kWidestWord ? w : kWidestWord;
}

void show_word(const Capture& cap, const Output& out, int i) {
  std::array<char, kCounterSize> msg{};
  std::snprintf(msg.data(), msg.size(), kCounterFormat, i + 1, out.Wno);
  std::array<char, kMessageLineSize> str{};
  std::snprintf(str.data(), str.size(), "%s%s%s", cap.oldstr.data(), msg.data(),
                out.str_tword[static_cast<size_t>(i)].data());
  host::Adi_Msg(str.data(), host::kMsgNoWait);
}

}  // namespace

void choose_from_menu(const Settings& cfg, const Capture& cap, Output& out) {
  prepare_words(out);
  host::Adi_Menu_SetTitle(out.menu, kMenuTitle);
  const int width = item_width(out);
  for (int k = 0; k < out.Wno; ++k) {
    auto& item = out.str_tw[static_cast<size_t>(k)];
    std::snprintf(item.data(), item.size(), kItemFormat, 'A' + k, width, width,
                  out.str_tword[static_cast<size_t>(k)].data());
    host::Adi_Menu_AddItem(out.menu, item.data());
  }
  int item = 0;
  // Any result but 0 is a cancel (or no memory for the menu).
  if (host::Adi_Menu_Exec(out.menu, item) == 0 && item >= 1 && item <= out.Wno)
    final_write(cfg, cap, out.str_tword[static_cast<size_t>(item - 1)].data());
  end_run();
}

void choose_on_message_line(const Settings& cfg, const Capture& cap, Output& out) {
  prepare_words(out);
  int i = 0;
  for (;;) {
    show_word(cap, out, i);
    switch (platform::dos::getch()) {
      case kKeyEnter:
        final_write(cfg, cap, out.str_tword[static_cast<size_t>(i)].data());
        end_run();
      case kKeyEsc:
        end_run();
      case kKeyBackspace:
        i = i == 0 ? out.Wno - 1 : i - 1;
        break;
      default:
        i = i == out.Wno - 1 ? 0 : i + 1;
        break;
    }
  }
}

}  // namespace addin
