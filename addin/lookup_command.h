// mirka lookup: words looked up without an editor, for scripts and editor
// packages, the way a run in the editor looks them up (the settings file,
// the chain, letter cases, rules, Multi and Longest); the hits as text or
// as one JSON object a word.
#pragma once
#include <cstdio>
#include <string>

#include "addin/state/run.h"

namespace addin {

// The usage line, as mirka(1) gives it.
extern const char kLookupUsage[];

// What the program's host gives a lookup.
struct LookupHost {
  std::string (*take_message)();  // the last message that waited for a key (Shift-JIS)
  void (*clear_progress)();       // takes a progress line off the terminal
};

// Runs "mirka lookup" with the arguments after "lookup", on r (fresh); the
// word "-" stands for the lines of in. Returns 0 when every word was found,
// 1 when one was not, 2 on an error: bad arguments, a word that the chain
// --dict chose cannot hold, the settings or rules, or a dictionary or index
// that cannot be used (the message on err, naming the word).
int lookup_command(Run& r, int argc, const char* const* argv, std::FILE* in, std::FILE* out, std::FILE* err,
                   const LookupHost& host);

}  // namespace addin
