// Each candidate stands for a part of the line: a run of the captured word,
// or the captured word and the words after it. The chain is probed once
// for the longest candidate any dictionary holds; that one is then looked
// up through the chain as a word is, so Multi merges its meanings as usual.
#include "addin/longest_match.h"

#include <array>
#include <cstring>

#include "addin/capture.h"
#include "addin/chain.h"
#include "addin/dict/lookup.h"
#include "addin/dict/open_dictionary.h"
#include "addin/forms/conjugation.h"
#include "addin/main_flow.h"
#include "platform/text/sjis.h"

namespace addin {

namespace {

constexpr int kWordBytes = kWordSize - 1;  // 239
constexpr char kJoin = '+';                // how the dictionaries join a phrase's words

struct Candidate {
  WordSpan span;                               // the text of the line it stands for
  std::array<WordSpan, kPhraseWords> words{};  // a phrase's words; a run is one
  int nwords = 1;
};

// The candidate's headword, the words joined with '+'; false when it does
// not fit a word.
bool key_of(const Line& line, const Candidate& c, Word& key, int& size) {
  size = 0;
  for (int w = 0; w < c.nwords; ++w) {
    const WordSpan& s = c.words[static_cast<size_t>(w)];
    const int len = s.end - s.begin;
    if (size + (w > 0) + len > kWordBytes) return false;
    if (w > 0) key[static_cast<size_t>(size++)] = kJoin;
    std::memcpy(key.data() + size, line.data() + s.begin, static_cast<size_t>(len));
    size += len;
  }
  key[static_cast<size_t>(size)] = '\0';
  return true;
}

bool lookup_key(Run& r, const Word& key, int size) {
  r.cap.str = key;
  r.cap.size = size;
  return dict::lookup_candidate(r.cap, r.dic);
}

// The candidate in the open dictionary, as written and then, for a phrase,
// in lower case; no English rule, so no note. A Japanese run may be a
// conjugated form: 食べました is 食べる written after the whole run.
bool find_exact(Run& r, const Candidate& c) {
  r.rules.OrgAtr = kOrgAtrNoRule;
  r.rules.conj.depth = 0;
  Word key{};
  int size = 0;
  if (!key_of(r.cap.cursor_line, c, key, size) || !dict::hashable(key, size)) return false;
  if (r.cap.CharAtr == kCharAtrDoubleByte && r.rules.conj.count > 0) {
    r.cap.str = key;
    r.cap.size = size;
    return forms::find_japanese(r.cap, r.rules, r.dic, lookup_hashable);
  }
  if (lookup_key(r, key, size)) return true;
  if (c.nwords == 1) return false;
  Word lower = key;
  for (int i = 0; i < size; ++i) {
    char& ch = lower[static_cast<size_t>(i)];
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  }
  return lower != key && lookup_key(r, lower, size);
}

// The index of the first candidate (they come longest first) that a
// dictionary of the chain holds, or -1; no dictionary is left open. A hit
// stops the search for shorter ones, unless verb_first and the hit is no
// form of a word that conjugates while a shorter one is: after a noun,
// すると is する and と, not "thereupon".
int longest_held(Run& r, const Candidate* cands, int n, bool verb_first = false) {
  int best = n;
  visit_chain(r, [cands, n, verb_first, &best](Run& run) {
    for (int i = 0; i < best; ++i) {
      if (!find_exact(run, cands[i])) continue;
      int pick = i;
      for (int j = i + 1; verb_first && !run.rules.conj.conjugates && j < n; ++j)
        if (find_exact(run, cands[j]) && run.rules.conj.conjugates) pick = j;
      // A later dictionary's hit must be longer to count.
      if (pick < best) best = pick;
      break;
    }
    return best > 0;
  });
  dict::put_back(r.dic, r.kept);
  return best < n ? best : -1;
}

// The captured word becomes the candidate's text, so that the output
// writes right after it and the message line shows it; then the chain as
// for any word. False (the last dictionary open) if no dictionary holds
// the candidate any more.
bool take(Run& r, const Candidate& c) {
  Capture& cap = r.cap;
  const int len = c.span.end - c.span.begin;
  cap.oldstr.fill('\0');
  std::memcpy(cap.oldstr.data(), cap.cursor_line.data() + c.span.begin, static_cast<size_t>(len));
  cap.oldsize = len;
  cap.pw = static_cast<int>(cap.csrX) - c.span.begin;
  return walk_chain(r, [&c](Run& run) { return find_exact(run, c); });
}

// Probes the candidates and takes the longest held; on a miss the capture
// is as it was and no dictionary is open.
bool take_longest(Run& r, const Candidate* cands, int n, bool verb_first = false) {
  if (n == 0) return false;
  const Capture saved = r.cap;
  const int best = longest_held(r, cands, n, verb_first);
  if (best >= 0 && take(r, cands[best])) return true;
  if (best >= 0) dict::put_back(r.dic, r.kept);
  r.cap = saved;
  return false;
}

}  // namespace

bool find_phrase(Run& r) {
  if (r.cap.phrase) return false;  // already a phrase as written
  std::array<WordSpan, kPhraseWords> words{};
  const int nwords = phrase_words(r.cap, words);
  std::array<Candidate, kPhraseWords> cands{};
  int n = 0;
  for (int k = nwords; k >= 2; --k) {
    Candidate& c = cands[static_cast<size_t>(n)];
    c.span = {words[0].begin, words[static_cast<size_t>(k - 1)].end};
    if (c.span.end - c.span.begin > kWordBytes) continue;  // its text must fit the word
    c.words = words;
    c.nwords = k;
    ++n;
  }
  // A phrase's headword has no part code in any dictionary.
  r.cap.phrase = true;
  if (take_longest(r, cands.data(), n)) return true;
  r.cap.phrase = false;
  return false;
}

bool find_longest_run(Run& r) {
  const int last = r.dic.Dic;
  dict::put_back(r.dic, r.kept);
  Capture& cap = r.cap;
  const int begin = static_cast<int>(cap.csrX) - cap.pw + cursor_char_offset(cap);
  const int end = static_cast<int>(cap.csrX) - cap.pw + cap.oldsize;
  // Runs from the cursor's character, longest first, down to one
  // character; the whole word has been looked up already.
  std::array<Candidate, kWordSize> cands{};
  int n = 0;
  std::array<int, kWordSize> stops{};
  int nstops = 0;
  for (int k = begin; k < end; k += static_cast<int>(platform::text::char_len(
                                   cap.cursor_line.data(), static_cast<size_t>(end), static_cast<size_t>(k))))
    stops[static_cast<size_t>(nstops++)] = k;
  for (int s = nstops; s >= 1; --s) {
    const int stop = s == nstops ? end : stops[static_cast<size_t>(s)];
    if (s == nstops && begin == static_cast<int>(cap.csrX) - cap.pw) continue;
    Candidate& c = cands[static_cast<size_t>(n++)];
    c.span = {begin, stop};
    c.words[0] = c.span;
  }
  // A run that begins after a kanji or katakana of its word is more often
  // an ending (実行すると, タイプします) than a word of its own.
  bool after_stem = false;
  if (begin > static_cast<int>(cap.csrX) - cap.pw) {
    const std::string_view line(cap.cursor_line.data(), static_cast<size_t>(end));
    const size_t before = platform::text::char_start(line, static_cast<size_t>(begin - 1));
    const auto lead = static_cast<unsigned char>(line[before]);
    const auto trail = before + 1 < line.size() ? static_cast<unsigned char>(line[before + 1]) : 0;
    after_stem = lead >= 0x88 || lead == 0x83 || (lead == 0x81 && trail == 0x5B);
  }
  if (take_longest(r, cands.data(), n, after_stem)) return true;
  r.dic.Dic = last;
  r.dic.SeekNo = 0;
  dict::open_kept(r.cfg, r.cap, r.dic, r.kept);
  return false;
}

}  // namespace addin
