// The search of a run on one word given as text, without an editor: the
// word stands as the editor's line with the cursor on its first character,
// so the capture, the phrases and runs of Longest, the case step and the
// rules treat it exactly as in a run. mirka lookup is built on it.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "addin/state/run.h"

namespace addin {

constexpr int kDictionaries = 7;

// One dictionary's hit, in Shift-JIS.
struct Hit {
  std::string form;                // the form found (a case variant or base form of the word)
  std::string note;                // the rule notes of a base form: "(un) (3sg)"
  std::string dict;                // the dictionary's base name
  std::string key;                 // its setting: "Dic_1" .. "Dic_7"
  std::string part;                // the part code, in a dictionary that has them
  std::string meaning;             // the meaning up to its line end
  std::vector<std::string> words;  // its items as the text lists them, comment dropped
};

struct WordResult {
  bool found = false;
  std::vector<Hit> hits;
  std::vector<std::string> choices;  // what the Select=2 menu would offer
  std::string error;                 // the message that ended the search (Shift-JIS)
  // restrict_chain left the word's chain empty: an English word and only
  // Japanese dictionaries picked, or the converse. Not searched.
  bool outside_chain = false;
  bool japanese = false;  // the word was taken as Japanese (dictionaries 5 to 7)
  // Where the word stands in the line searched (bytes): from begin, size
  // bytes, the translation written right after it.
  int begin = 0;
  int size = 0;
  std::string text;  // what a run without a choice writes after the word (str_disp)
};

// What stays from one word's search to the next.
struct Searches {
  // The dictionary number each slot of the chain stands for: the slots
  // are renumbered when only some dictionaries are searched.
  std::array<int, kDictionaries + 1> original = {0, 1, 2, 3, 4, 5, 6, 7};
  bool restricted = false;  // restrict_chain picked the dictionaries
  bool rules_read = false;
  bool conjugations_read = false;
  std::vector<Hit>* hits = nullptr;  // of the word being searched
};

// The host's messages: the last one that waited for a key (Shift-JIS),
// taken away.
using TakeMessage = std::string (*)();

// How the hits are assembled: as the Select=2 menu offers them (comments
// dropped), or as a run without a choice writes them into the text.
enum class Assembly { kAsMenu, kAsWritten };

// Reads the settings into r.cfg (r fresh) as a run does, the meanings to be
// assembled as asked. False when they cannot be read: the message was
// shown to the host, and nothing is left open.
bool start_searches(Run& r, Assembly assembly = Assembly::kAsMenu);

// A dictionary named on a command line: a number 1 to 7, or a base name
// that Dic_1 .. Dic_7 holds; 0 when the settings name no such dictionary.
int dictionary_number(const Settings& cfg, const char* name);

// Searches only the dictionaries numbered in picked (each one that
// dictionary_number gives), in their order: each chain's slots are filled
// from its first, with the part digits going along.
void restrict_chain(Settings& cfg, Searches& s, const std::vector<int>& picked);

// Looks sjis_word up through its chain as a run looks up the word at its
// cursor. Never ends the program: a failure of the search (a dictionary or
// index that cannot be used, from take_message) or a chain the settings
// leave empty is in error. Nothing is left open.
WordResult search_one_word(Run& r, Searches& s, const std::string& sjis_word, TakeMessage take_message);

// The same for the word that a run takes from sjis_line (the editor's line,
// cut to the line buffer as the editor hands it over) with the cursor at
// byte column; a column past the part of the line the buffer holds takes
// no word.
WordResult search_in_line(Run& r, Searches& s, const std::string& sjis_line, unsigned column, TakeMessage take_message);

}  // namespace addin
