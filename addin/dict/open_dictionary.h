// Opening and closing one dictionary of the chain with its index.
#pragma once
#include <array>

#include "addin/run.h"
#include "platform/dos/file_time.h"

namespace addin::dict {

// Opens dictionary r.Dic: names r.f_inx / r.f_dic from r.cfg.str_pas and
// the base name, sets r.Part, opens both files, builds the index when it
// is missing, outdated or of the wrong length, and leaves r.WordSize and
// r.ModSize describing it. Ends the run on every failure.
void open_dictionary(Run& r);

// Closes the dictionary, then the index (either may be closed already).
void close_dictionary(Run& r);

// The dictionary after dic in its chain; false when dic ends the chain.
bool successor(const Run& r, int dic, int& next);

// The 11-character time-stamp key of a DOS date and time; keys compare
// byte-wise as the times do, to four seconds.
std::array<char, 12> time_stamp_key(const platform::dos::FileTime& ft);

}  // namespace addin::dict
