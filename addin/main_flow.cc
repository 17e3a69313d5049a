// One run of the add-in: presence test, banner, settings, the word at the
// cursor, the rules, the chain of dictionaries, and the output.
#include "addin/main_flow.h"

#include <cstdio>
#include <cstring>

#include "addin/capture.h"
#include "addin/config.h"
#include "addin/dict/lookup.h"
#include "addin/dict/open_dictionary.h"
#include "addin/forms/assemble_meaning.h"
#include "addin/forms/find_in_dictionary.h"
#include "addin/forms/read_syn.h"
#include "addin/output.h"
#include "platform/dos/console.h"

namespace addin {

namespace {

// "Elis Adi ではありません。", a backspace and two line ends.
constexpr char kNoEditor[] =
    "Elis Adi \x82\xc5\x82\xcd\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1\x81\x42"
    "\x08\n\n";
// " MIRKA （単語翻訳エリスアドイン）" and our notice.
constexpr char kBanner[] =
    " MIRKA \x81\x69\x92\x50\x8c\xea\x96\x7c\x96\xf3\x83\x47\x83\x8a\x83\x58\x83\x41\x83\x68"
    "\x83\x43\x83\x93\x81\x6a  translates the word at the cursor";
constexpr char kMsgSynCantOpen[] = "Syn File can't open !";

// Appends src to a NUL-terminated name; false when it would not fit.
template <size_t N>
bool append(std::array<char, N>& dst, const char* src) {
  const size_t used = std::strlen(dst.data());
  const size_t add = std::strlen(src);
  if (used + add >= N) return false;
  std::memcpy(dst.data() + used, src, add + 1);
  return true;
}

void clear_tables(Run& r) {
  for (forms::SynInfo& s : r.SYNINFO) s = forms::SynInfo{};
  r.str_disp[0] = '\0';
}

// Part split per English dictionary; Select '2' or '3' drops comments.
void derive_settings(Run& r) {
  for (size_t k = 0; k < r.StrPart.size(); ++k) {
    r.StrPart[k][0] = k < std::strlen(r.cfg.str_part.data()) ? r.cfg.str_part[k] : '\0';
    r.StrPart[k][1] = '\0';
  }
  if (r.cfg.str_sel[0] == '2' || r.cfg.str_sel[0] == '3') r.cfg.str_cmt[0] = '0';
}

void read_rules(Run& r) {
  r.f_syn[0] = '\0';
  // The settings' limits keep the name inside its buffer.
  append(r.f_syn, r.cfg.str_pas.data());
  append(r.f_syn, r.cfg.str_syn.data());
  append(r.f_syn, ".syn");
  r.fp_s = std::fopen(r.f_syn.data(), "rb");
  if (!r.fp_s) end_run_with_message(r, kMsgSynCantOpen);
  std::fseek(r.fp_s, 0, SEEK_SET);
  forms::ReadSyn(r.fp_s, r);
  std::fclose(r.fp_s);
  r.fp_s = nullptr;
}

// The chain of dictionaries: 1 to 4 for an English word, 5 to 7 for a
// Japanese one. Returns when there is something to write; a word found
// nowhere goes to the registration question, which ends the run.
void search_chain(Run& r) {
  r.Dic = r.CharAtr != 2 ? 1 : 5;
  r.AddMod = 0;
  for (;;) {
    r.SeekNo = 0;
    dict::open_dictionary(r);
    const bool found = forms::find_in_dictionary(r, dict::lookup_candidate);
    if (found) forms::assemble_meaning(r);
    int next = 0;
    const bool more = dict::successor(r, r.Dic, next);
    if (found && !(r.cfg.str_mlt[0] == '1' && more)) return;
    if (!more) {
      if (r.str_disp[0] != '\0') return;
      ask_registration(r);
    }
    if (found) r.AddMod = 1;
    dict::close_dictionary(r);
    r.Dic = next;
  }
}

void write_output(Run& r) {
  r.size = static_cast<int>(std::strlen(r.oldstr.data()));
  switch (r.cfg.str_sel[0]) {
    case '1': choose_in_text(r);
    case '2': choose_from_menu(r);
    case '3': choose_on_message_line(r);
    default: final_write(r, -1);
  }
}

}  // namespace

void run_addin(Run& r) {
  if (!host::Adi_Stat()) {
    platform::dos::console_write(kNoEditor, sizeof kNoEditor - 1);
    return;
  }
  host::Adi_Locate(3, 0, 0);
  host::Adi_Print(kBanner, host::Adi_MakeColor(0, 14), 0);
  clear_tables(r);
  r.cfg.Mode = GetPass(r, r.cfg.Mode);
  derive_settings(r);
  capture_word(r);
  if (r.CharAtr != 2) read_rules(r);
  search_chain(r);
  write_output(r);
}

}  // namespace addin
