// A meaning is comma items, then perhaps a comment from ";" on; it ends at
// its line end. A word made by rules carries their notes on every item:
// prefix note "_" item "_" suffix note.
#include "addin/forms/assemble_meaning.h"

#include <array>
#include <cstring>
#include <string_view>

#include "addin/forms/conjugation.h"
#include "addin/forms/meaning_parts.h"
#include "addin/host/adi.h"
#include "addin/state/bounded_text.h"

namespace addin::forms {

namespace {

constexpr int kMaxItems = 40;
constexpr int kSiblings = 8;  // rules of one ending and replacement taken together
// "To Many Tword !  Express only No.1～No.40"
constexpr char kMsgTooManyItems[] = "To Many Tword !  Express only No.1\x81\x60No.40";
constexpr char kDictSeparator[] = " || ";

// The innermost rule of the Japanese chain that made the word, if one did.
const SynInfo* made_by_conjugation(const Rules& rules) {
  const Conjugations& c = rules.conj;
  if (c.depth <= 0 || c.depth > kConjugationChain) return nullptr;
  const int i = c.chain[static_cast<size_t>(c.depth - 1)];
  return i >= 0 && i < kSynRecords ? &c.table[static_cast<size_t>(i)] : nullptr;
}

const SynInfo* rule_at(const Rules& rules, int index) {
  if (index < 0 || index >= kSynRecords) return nullptr;
  return &rules.SYNINFO[static_cast<size_t>(index)];
}

bool first_of_group(int dic) { return dic == 1 || dic == 5; }

bool shaped(const Settings& cfg) {
  return cfg.str_senses[0] == '1' || cfg.str_base[0] == '1' || cfg.str_base[0] == '2' || cfg.str_items[0] != '\0' ||
         cfg.str_width[0] != '\0';
}

// Where the meaning's items end: its line end, or its comment when
// comments are dropped.
size_t meaning_end(const Settings& cfg, const char* m, size_t len) {
  size_t end = 0;
  while (end < len && m[end] != '\r' && m[end] != '\n') ++end;
  if (cfg.str_cmt[0] == '0') {
    const void* semi = std::memchr(m, ';', end);
    if (semi) {
      end = static_cast<size_t>(static_cast<const char*>(semi) - m);
      if (end > 0 && m[end - 1] == ' ') --end;
    }
  }
  return end;
}

struct Item {
  std::string_view text;
  PartTag part{};
};

bool written_before(const Output& out, std::string_view item) {
  for (int k = 0; k < out.text_items; ++k) {
    const TextItem& t = out.text_item[static_cast<size_t>(k)];
    if (std::string_view(out.str_disp.data() + t.at, t.size) == item) return true;
  }
  return false;
}

// The rule's notes as one text after the items: "(un) (3sg)".
void append_notes_after(AppendUntilFull& j, const RuleNotes& notes) {
  const std::string_view prefix = notes.prefix.data(), suffix = notes.suffix.data();
  if (prefix.empty() && suffix.empty()) return;
  j.append(" ");
  if (!prefix.empty()) j.append(prefix.data(), prefix.size() - 1);
  if (!prefix.empty() && !suffix.empty()) j.append(" ");
  if (!suffix.empty()) j.append(suffix.data() + 1, suffix.size() - 1);
}

size_t notes_after_width(const RuleNotes& notes) {
  const size_t prefix = std::strlen(notes.prefix.data()), suffix = std::strlen(notes.suffix.data());
  if (prefix == 0 && suffix == 0) return 0;
  return 1 + (prefix > 0 ? prefix - 1 : 0) + (prefix > 0 && suffix > 0 ? 1 : 0) + (suffix > 0 ? suffix - 1 : 0);
}

void assemble_shaped(const Settings& cfg, const Rules& rules, const Dictionary& dic, Output& out, bool continues) {
  const char* m = dic.str_m.data();
  const size_t len = strnlen(m, dic.str_m.size());
  const size_t end = meaning_end(cfg, m, len);
  const bool senses = cfg.str_senses[0] == '1';
  const char sel = cfg.str_sel[0];
  const bool choice = sel == '1' || sel == '2' || sel == '3';
  const int cap = out.item_limit > 0 ? out.item_limit : item_cap(cfg);

  // The items, and the comment that follows them.
  std::array<Item, kMaxItems> items{};
  int count = 0;
  size_t comment = end;
  ItemParts parts;
  size_t start = 0;
  for (size_t k = 0;; ++k) {
    const bool semi = k < end && m[k] == ';' && (k == 0 || static_cast<unsigned char>(m[k - 1]) < 0x80);
    if (k < end && m[k] != ',' && !semi) continue;
    if (count == kMaxItems) {
      host::Adi_Msg(kMsgTooManyItems, host::kMsgWaitKey);
      comment = end;
      break;
    }
    size_t to = k;
    if (semi) {
      to = k > start && m[k - 1] == ' ' ? k - 1 : k;
      comment = to;
    }
    Item& item = items[static_cast<size_t>(count++)];
    const std::string_view raw(m + start, to - start);
    item.text = parts.take(raw);
    item.part = parts.part;
    if (k == end || semi) break;
    start = k + 1;
  }

  // A rule that made the word wants the items of its part, if it has any.
  // Rules next to it with the same ending and replacement ("s" of a plural
  // and of a third person) want theirs too, and the note is that of the
  // rule whose part most of the items shown have (on a tie, the first's).
  // A chain of Japanese rules wants the part of the one that reached the base.
  const SynInfo* japanese = made_by_conjugation(rules);
  const SynInfo* rule = japanese ? japanese : rules.OrgAtr == kOrgAtrNoRule ? nullptr : rule_at(rules, rules.Sufno - 1);
  int from = rules.Sufno - 1, to = rules.Sufno - 1;
  if (!japanese && rule && rules.OrgAtr == kOrgAtrOneRule && is_suffix_rule(*rule)) {
    auto same = [&](int i) {
      const SynInfo* o = rule_at(rules, i);
      return o && is_suffix_rule(*o) && o->pSufWord == rule->pSufWord && o->pBchange == rule->pBchange;
    };
    while (same(from - 1) && to - from + 1 < kSiblings) --from;
    while (same(to + 1) && to - from + 1 < kSiblings) ++to;
  }
  std::array<int, kSiblings> votes{};
  auto wanting = [&](const Item& item) -> const SynInfo* {
    if (japanese) return part_wanted(japanese->pOrgPart.data(), item.part.data()) ? japanese : nullptr;
    for (int i = from; rule && i <= to; ++i)
      if (part_wanted(rule_at(rules, i)->pOrgPart.data(), item.part.data())) return rule_at(rules, i);
    return nullptr;
  };
  bool any_wanted = false;
  if (senses && rule)
    for (int k = 0; k < count; ++k) any_wanted = any_wanted || wanting(items[static_cast<size_t>(k)]);

  const RuleNotes notes = rule_notes(rules);
  const bool glued = !senses;
  out.str_j[0] = '\0';
  AppendUntilFull j(out.str_j);
  AppendUntilFull disp(out.str_disp);
  const size_t disp_before = strnlen(out.str_disp.data(), out.str_disp.size());
  const bool joined = disp_before > 0 && (continues || (dic.AddMod == 1 && !first_of_group(dic.Dic)));
  // The items that go in, in rank order: wanted, not written before, within
  // the cap.
  struct Chosen {
    std::string_view text;
    const Item* item;
    int group;  // the rule of the siblings it is shown under
  };
  static std::array<Word, kMaxItems> texts;
  std::array<Chosen, kMaxItems> chosen{};
  int n_chosen = 0;
  bool capped = false;
  // Columns the text holds so far: what came before, the join, the notes.
  const int budget = choice ? 0 : cfg.width_columns;
  size_t columns = disp_before + (joined ? (continues ? 1 : std::strlen(kDictSeparator)) : 0) +
                   (glued || choice ? 0 : notes_after_width(notes));
  for (int k = 0; k < count; ++k) {
    const Item& item = items[static_cast<size_t>(k)];
    if (any_wanted && !wanting(item)) continue;
    Word& bounded = texts[static_cast<size_t>(n_chosen)];
    const std::string_view text(bounded.data(), copy_bounded(bounded, item.text.data(), item.text.size()));
    bool seen = written_before(out, text);
    for (int c = 0; c < n_chosen && !seen; ++c) seen = chosen[static_cast<size_t>(c)].text == text;
    if (seen) continue;
    if ((cap > 0 && out.text_items + n_chosen >= cap) || out.text_items + n_chosen >= kTextItems) {
      capped = true;
      break;
    }
    const size_t width = text.size() + (n_chosen > 0 ? 1 : 0) +
                         (glued ? std::strlen(notes.prefix.data()) + std::strlen(notes.suffix.data()) : 0);
    if (budget > 0 && columns + width > static_cast<size_t>(budget) && out.text_items + n_chosen > out.items_floor) {
      capped = true;
      break;
    }
    columns += width;
    // Two votes an item, and one more to break a tie for the first item's.
    bool first_fit = n_chosen == 0;
    for (int i = from; any_wanted && !japanese && i <= to; ++i)
      if (part_wanted(rule_at(rules, i)->pOrgPart.data(), item.part.data())) {
        votes[static_cast<size_t>(i - from)] += first_fit ? 3 : 2;
        first_fit = false;
      }
    chosen[static_cast<size_t>(n_chosen++)] = {text, &item, 0};
  }
  const SynInfo* noted = nullptr;  // the sibling whose note is shown
  for (int i = from, best = 0; any_wanted && !japanese && i <= to; ++i)
    if (votes[static_cast<size_t>(i - from)] > best)
      best = votes[static_cast<size_t>(i - from)], noted = rule_at(rules, i);

  // A form that reads two ways ("files": a plural, a third person) shows
  // each group of its meanings with its own note: the part where it helps.
  const bool grouped = any_wanted && !glued && !choice && to > from;
  for (int c = 0; grouped && c < n_chosen; ++c) {
    Chosen& ch = chosen[static_cast<size_t>(c)];
    for (int i = from, best = 0; i <= to; ++i)
      if (part_wanted(rule_at(rules, i)->pOrgPart.data(), ch.item->part.data()) &&
          votes[static_cast<size_t>(i - from)] > best)
        best = votes[static_cast<size_t>(i - from)], ch.group = i - from;
  }
  auto note_of = [&](const SynInfo* sibling) {
    RuleNotes shown = notes;
    if (sibling && sibling != rule) {
      shown.suffix.fill('\0');
      AppendUntilFull t(shown.suffix);
      t.append("_");
      t.append(sibling->pMean.data());
    }
    return shown;
  };

  int written = 0;
  std::array<bool, kSiblings> done{};
  for (int c = 0; c < n_chosen; ++c) {
    const int group = chosen[static_cast<size_t>(c)].group;
    if (done[static_cast<size_t>(group)]) continue;
    done[static_cast<size_t>(group)] = true;
    for (int d = c; d < n_chosen; ++d) {
      const Chosen& ch = chosen[static_cast<size_t>(d)];
      if (ch.group != group) continue;
      if (written++ > 0) j.append(",");
      if (glued) j.append(notes.prefix.data());
      const size_t at = disp_before + (joined ? (continues ? 1 : std::strlen(kDictSeparator)) : 0) + j.size();
      j.append(ch.text.data(), ch.text.size());
      // Only what went in whole counts as written.
      if (at + ch.text.size() < out.str_disp.size())
        out.text_item[static_cast<size_t>(out.text_items++)] = {static_cast<uint16_t>(at),
                                                                static_cast<uint16_t>(ch.text.size())};
      if (glued) j.append(notes.suffix.data());
    }
    if (grouped) append_notes_after(j, note_of(rule_at(rules, from + group)));
  }
  if (written > 0 && !glued && !choice && !grouped) append_notes_after(j, note_of(noted));
  if (written > 0 && !capped && comment < end &&
      (budget == 0 || columns + (end - comment) <= static_cast<size_t>(budget)))
    j.append(m + comment, end - comment);

  out.cut = capped;
  if (written == 0) return;
  if (joined) disp.append(continues ? "," : kDictSeparator);
  disp.append(out.str_j.data(), j.size());
}

}  // namespace

RuleNotes rule_notes(const Rules& rules) {
  RuleNotes n;
  if (made_by_conjugation(rules)) {
    AppendUntilFull t(n.suffix);
    t.append("_");
    append_chain_notes(t, rules.conj);
    // "_ (not) (past)" reads "_(not) (past)", as one English note does.
    if (n.suffix[1] == ' ') std::memmove(n.suffix.data() + 1, n.suffix.data() + 2, t.size() - 1);
    if (n.suffix[1] == '\0') n.suffix[0] = '\0';
    return n;
  }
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

int item_cap(const Settings& cfg) {
  const char sel = cfg.str_sel[0];
  if (sel == '2' || sel == '3') return 0;
  int n = 0;
  for (const char c : cfg.str_items) {
    if (c < '0' || c > '9') break;
    n = n * 10 + (c - '0');
  }
  return n;
}

void assemble_meaning(const Settings& cfg, const Rules& rules, const Dictionary& dic, Output& out, bool continues) {
  if (shaped(cfg) || continues) {
    assemble_shaped(cfg, rules, dic, out, continues);
    return;
  }
  const char* m = dic.str_m.data();
  const size_t len = strnlen(m, dic.str_m.size());
  // The meaning ends at its line end; a line-end byte never reaches the text.
  const size_t end = meaning_end(cfg, m, len);

  const RuleNotes notes = rule_notes(rules);
  out.str_j[0] = '\0';
  AppendUntilFull j(out.str_j);
  Word item{};
  // Part marks never reach the text; a meaning without them is as it was.
  ItemParts parts;
  auto emit_item = [&](size_t from, size_t to) {
    const std::string_view text = parts.take(std::string_view(m + from, to - from));
    const size_t n = copy_bounded(item, text.data(), text.size());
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
