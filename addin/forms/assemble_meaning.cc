// A meaning is comma items, then perhaps a comment from ";" on; it ends at
// its line end. A word made by rules carries their notes on every item:
// prefix note "_" item "_" suffix note.
#include "addin/forms/assemble_meaning.h"

#include <array>
#include <cstring>

#include "addin/host/adi.h"
#include "addin/state/bounded_text.h"

namespace addin::forms {

namespace {

constexpr int kMaxItems = 40;
// "To Many Tword !  Express only No.1～No.40"
constexpr char kMsgTooManyItems[] = "To Many Tword !  Express only No.1\x81\x60No.40";
constexpr char kDictSeparator[] = " || ";

const SynInfo* rule_at(const Rules& rules, int index) {
  if (index < 0 || index >= kSynRecords) return nullptr;
  return &rules.SYNINFO[static_cast<size_t>(index)];
}

bool first_of_group(int dic) { return dic == 1 || dic == 5; }

}  // namespace

RuleNotes rule_notes(const Rules& rules) {
  RuleNotes n;
  if (rules.OrgAtr == kOrgAtrNoRule) return n;
  const SynInfo* last = rule_at(rules, rules.Sufno - 1);
  if (last && is_prefix_rule(*last)) {
    AppendUntilFull t(n.prefix);
    t.append(last->pMean.data());
    t.append("_");
  }
  const SynInfo* suffix = nullptr;
  if (rules.OrgAtr == kOrgAtrOneRule && last && is_suffix_rule(*last)) suffix = last;
  const SynInfo* earlier = rule_at(rules, rules.oldSufno - 1);
  if (rules.OrgAtr == kOrgAtrSuffixAndPrefix && earlier && is_suffix_rule(*earlier)) suffix = earlier;
  if (suffix) {
    AppendUntilFull t(n.suffix);
    t.append("_");
    t.append(suffix->pMean.data());
  }
  return n;
}

void assemble_meaning(const Settings& cfg, const Rules& rules, const Dictionary& dic, Output& out) {
  const char* m = dic.str_m.data();
  const size_t len = strnlen(m, dic.str_m.size());
  // The meaning ends at its line end; a line-end byte never reaches the text.
  size_t end = 0;
  while (end < len && m[end] != '\r' && m[end] != '\n') ++end;
  if (cfg.str_cmt[0] == '0') {
    const void* semi = std::memchr(m, ';', end);
    if (semi) {
      end = static_cast<size_t>(static_cast<const char*>(semi) - m);
      if (end > 0 && m[end - 1] == ' ') --end;
    }
  }

  const RuleNotes notes = rule_notes(rules);
  out.str_j[0] = '\0';
  AppendUntilFull j(out.str_j);
  Word item{};
  auto emit_item = [&](size_t from, size_t to) {
    const size_t n = copy_bounded(item, m + from, to - from);
    j.append(notes.prefix.data());
    j.append(item.data(), n);
    j.append(notes.suffix.data());
  };

  int items = 0;
  size_t start = 0;
  for (size_t k = 0;; ++k) {
    if (items == kMaxItems) {
      host::Adi_Msg(kMsgTooManyItems, host::kMsgWaitKey);
      break;
    }
    if (k == end) {
      emit_item(start, k);
      break;
    }
    if (m[k] == ',') {
      emit_item(start, k);
      j.append(",");
      ++items;
      start = k + 1;
      continue;
    }
    // After a double-byte character ";" is taken as an ordinary byte.
    if (m[k] == ';' && (k == 0 || static_cast<unsigned char>(m[k - 1]) < 0x80)) {
      const size_t cut = k > start && m[k - 1] == ' ' ? k - 1 : k;
      emit_item(start, cut);
      j.append(m + cut, end - cut);
      break;
    }
  }

  AppendUntilFull disp(out.str_disp);
  if (dic.AddMod == 1 && !first_of_group(dic.Dic)) disp.append(kDictSeparator);
  disp.append(out.str_j.data(), j.size());
}

}  // namespace addin::forms
