// One run of the add-in, from the presence test to the written translation.
#pragma once
#include "addin/state/run.h"

namespace addin {

// Runs the whole flow on r (fresh) and closes the files still open, however
// the run ends; the run outside the editor prints its message.
void run_addin(Run& r);

// The steps a lookup without an editor shares with a run.

// Part split per English dictionary; Select '2' or '3' drops comments.
void derive_settings(Settings& cfg);
// Reads the rules file named by the settings into rules; ends the run
// when it cannot be opened.
void read_rules(const Settings& cfg, Rules& rules);
// The same for the Japanese rules of JSyn into rules.conj; none when the
// key is not set.
void read_conjugations(const Settings& cfg, Rules& rules);
// dict::lookup_candidate for a form made on the side: false for one the
// index cannot hash, instead of ending the run.
bool lookup_hashable(const Capture& cap, Dictionary& dic);
// The captured word through its chain, with the runs and phrases from the
// cursor under Longest; true when meanings were assembled into
// r.out.str_disp. Asks nothing; the last dictionary searched may be open.
bool search_word(Run& r);

}  // namespace addin
