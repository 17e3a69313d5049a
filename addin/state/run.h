// The state of one add-in run, by phase. Each step takes only the parts
// it reads or writes. Buffer sizes are the system's limits; every copy
// into them is bounded.
#pragma once
#include "addin/state/captured_word.h"
#include "addin/state/dictionary.h"
#include "addin/state/output.h"
#include "addin/state/rules.h"
#include "addin/state/run_end.h"
#include "addin/state/settings.h"

namespace addin {

struct Run {
  Settings cfg;
  Capture cap;
  Rules rules;
  Dictionary dic;
  Output out;
  // Told of every hit before its meanings are assembled, with the form
  // found, its part code, its meaning and the rule state in place (mirka
  // lookup lists them); none in the editor.
  void (*on_hit)(const Run& r, void* context) = nullptr;
  void* on_hit_context = nullptr;
  // Where the chain's dictionaries stay open between searches; none in a run.
  KeptDictionaries* kept = nullptr;
};

// Closes the dictionary stream, then the index stream, then anything else
// still open.
void close_files(Run& r);
// close_files, then ends the run.
[[noreturn]] void myfclose(Run& r);

}  // namespace addin
