// One run of the add-in: presence test, banner, settings, the word at the
// cursor, the rules, the chain of dictionaries, and the output.
#include "addin/main_flow.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "addin/capture.h"
#include "addin/chain.h"
#include "addin/config.h"
#include "addin/dict/lookup.h"
#include "addin/dict/messages.h"
#include "addin/final_write.h"
#include "addin/forms/conjugation.h"
#include "addin/forms/find_in_dictionary.h"
#include "addin/forms/read_syn.h"
#include "addin/in_text_choice.h"
#include "addin/longest_match.h"
#include "addin/registration_question.h"
#include "addin/selection.h"
#include "addin/state/bounded_text.h"
#include "addin/state/file_reason.h"
#include "addin/state/run_end.h"
#include "addin/word_fallbacks.h"
#include "platform/dos/console.h"

namespace addin {

namespace {

// "Elis Adi ではありません。" and a line end; the program's usage follows.
constexpr char kNoEditor[] =
    "Elis Adi \x82\xc5\x82\xcd\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1\x81\x42"
    "\n";
// " MIRKA （単語翻訳エリスアドイン）" and our notice.
constexpr char kBanner[] =
    " MIRKA \x81\x69\x92\x50\x8c\xea\x96\x7c\x96\xf3\x83\x47\x83\x8a\x83\x58\x83\x41\x83\x68"
    "\x83\x43\x83\x93\x81\x6a  translates the word at the cursor";
constexpr char kMsgSynCantOpen[] = "Syn File can't open !";

// The banner's arguments; what they mean is the host's.
constexpr uint16_t kBannerLocateFirst = 3;
constexpr uint8_t kBannerLocateSecond = 0, kBannerLocateThird = 0;
constexpr uint8_t kBannerColorFirst = 0, kBannerColorSecond = 14;
constexpr uint8_t kBannerPrintThird = 0;

// Only the entries that hold something are written: a fresh run's table
// is clear already, and writing it all would make the system copy every
// page of it (about 35 KB) for nothing.
void clear_tables(Rules& rules, Output& out) {
  static const SynInfo kClear{};
  for (SynInfo& s : rules.SYNINFO)
    if (std::memcmp(&s, &kClear, sizeof s) != 0) s = kClear;
  clear_display(out);
}

}  // namespace

void derive_settings(Settings& cfg) {
  for (size_t k = 0; k < cfg.StrPart.size(); ++k) {
    cfg.StrPart[k][0] = k < std::strlen(cfg.str_part.data()) ? cfg.str_part[k] : '\0';
    cfg.StrPart[k][1] = '\0';
  }
  if (cfg.str_sel[0] == '2' || cfg.str_sel[0] == '3') cfg.str_cmt[0] = '0';
  // Width counts the whole insertion; the items get what the decoration leaves.
  int width = 0;
  for (const char c : cfg.str_width) {
    if (c < '0' || c > '9') break;
    width = width * 10 + (c - '0');
  }
  const ModeTexts m = mode_texts(cfg.Mode);
  cfg.width_columns =
      width > 0 ? std::max(1, width - static_cast<int>(std::strlen(m.opening) + std::strlen(m.closing))) : 0;
}

namespace {

// Opens the rules file of base name base into rules.fp_s; ends the run when
// it cannot be opened.
void open_rules_file(const Settings& cfg, const char* base, Rules& rules) {
  rules.f_syn[0] = '\0';
  // The settings keep the prefix short enough for an 8-byte base name and
  // its extension.
  AppendUntilFull name(rules.f_syn);
  name.append(cfg.str_pas.data());
  name.append(base);
  name.append(".syn");
  const char* reason = "";
  rules.fp_s = open_regular_stream(rules.f_syn.data(), reason);
  if (!rules.fp_s) end_run_for_file(kMsgSynCantOpen, rules.f_syn.data(), reason);
  std::fseek(rules.fp_s, 0, SEEK_SET);
}

void close_rules_file(Rules& rules) {
  std::fclose(rules.fp_s);
  rules.fp_s = nullptr;
}

}  // namespace

void read_rules(const Settings& cfg, Rules& rules) {
  open_rules_file(cfg, cfg.str_syn.data(), rules);
  forms::ReadSyn(rules.fp_s, rules);
  close_rules_file(rules);
}

void read_conjugations(const Settings& cfg, Rules& rules) {
  Conjugations& conj = rules.conj;
  conj.count = 0;
  if (cfg.str_jsyn[0] == '\0') return;
  open_rules_file(cfg, cfg.str_jsyn.data(), rules);
  int suffix_lines = 0;
  conj.count = forms::read_rule_table(rules.fp_s, conj.table, suffix_lines);
  close_rules_file(rules);
}

bool lookup_hashable(const Capture& cap, Dictionary& dic) {
  return dict::hashable(cap.str, cap.size) && dict::lookup_candidate(cap, dic);
}

bool search_word(Run& r) {
  const bool longest = r.cfg.str_lng[0] == '1';
  const bool japanese = r.cap.CharAtr == kCharAtrDoubleByte;
  r.rules.conj.depth = 0;
  if (longest && !japanese && find_phrase(r)) return true;
  // Under Longest a cursor inside the word leaves its conjugations to the
  // runs from the cursor: on な of になっています it is なる, not 担う.
  const bool whole_word_forms = !longest || cursor_char_offset(r.cap) == 0;
  const FindInOpen as_captured = [whole_word_forms](Run& run) {
    if (run.cap.oldCharAtr == kCharAtrDoubleByte && run.rules.conj.count > 0 && whole_word_forms) {
      run.cap.str = run.cap.oldstr;
      run.cap.size = run.cap.oldsize;
      return forms::find_japanese(run.cap, run.rules, run.dic, lookup_hashable);
    }
    return forms::find_in_dictionary(run.cap, run.rules, run.dic, dict::lookup_candidate);
  };
  if (walk_chain(r, as_captured)) return true;
  if (longest && japanese && find_longest_run(r)) return true;
  return search_fallbacks(r, as_captured);
}

namespace {

// True when there is something to write; a word found nowhere goes to the
// registration question, the last step of its run.
bool search_chain(Run& r) {
  if (search_word(r)) return true;
  ask_registration(r.cap, r.dic);
  return false;
}

// The choice of Select, which writes what is chosen and ends the run; with
// none, the display text is written whole.
void write_output(const Settings& cfg, Capture& cap, Output& out) {
  cap.size = static_cast<int>(std::strlen(cap.oldstr.data()));
  switch (cfg.str_sel[0]) {
    case '1':
      choose_in_text(cfg, cap, out);
      break;
    case '2':
      choose_from_menu(cfg, cap, out);
      break;
    case '3':
      choose_on_message_line(cfg, cap, out);
      break;
    default:
      final_write(cfg, cap, out.str_disp.data());
      break;
  }
}

// A chain whose first dictionary is not set would open a file named only
// by its extension; the settings file is what the user has to mend.
void require_chain(const Settings& cfg, int first) {
  if (cfg.dic_names[static_cast<size_t>(first - 1)][0] != '\0') return;
  dict::msg::Numbered text{}, why{};
  std::snprintf(text.data(), text.size(), dict::msg::kDicCantOpen, first);
  std::snprintf(why.data(), why.size(), "Dic_%d is not set", first);
  end_run_for_file(text.data(), cfg.cfg_name.data(), why.data());
}

void run_steps(Run& r) {
  host::Adi_Locate(kBannerLocateFirst, kBannerLocateSecond, kBannerLocateThird);
  host::Adi_Print(kBanner, host::Adi_MakeColor(kBannerColorFirst, kBannerColorSecond), kBannerPrintThird);
  clear_tables(r.rules, r.out);
  r.cfg.Mode = read_settings(r.cfg, r.cfg.Mode);
  derive_settings(r.cfg);
  capture_word(r.cap);
  require_chain(r.cfg, first_of_chain(r.cap.CharAtr));
  if (r.cap.CharAtr != kCharAtrDoubleByte)
    read_rules(r.cfg, r.rules);
  else
    read_conjugations(r.cfg, r.rules);
  if (search_chain(r)) write_output(r.cfg, r.cap, r.out);
}

}  // namespace

void run_addin(Run& r) {
  if (!host::Adi_Stat()) {
    platform::dos::console_write(kNoEditor, sizeof kNoEditor - 1);
    return;
  }
  // A run that ends where the end is met throws; one that goes through all
  // its steps returns, without the cost of a throw.
  try {
    run_steps(r);
  } catch (const RunEnd&) {
  }
  close_files(r);
}

}  // namespace addin
