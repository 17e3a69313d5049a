// Opening and closing one dictionary of the chain with its index.
#pragma once
#include <array>

#include "addin/state/captured_word.h"
#include "addin/state/dictionary.h"
#include "addin/state/settings.h"
#include "platform/dos/file_time.h"

namespace addin::dict {

// Opens dictionary Dic: names f_inx / f_dic from cfg.str_pas and the base
// name, sets Part (0 for a phrase), opens both files, builds the index
// when it is missing, outdated or of the wrong length, and leaves WordSize
// and ModSize describing it. Ends the run on every failure.
void open_dictionary(const Settings& cfg, const Capture& cap, Dictionary& dic);

// Closes the dictionary, then the index (either may be closed already).
void close_dictionary(Dictionary& dic);

// open_dictionary through kept (may be null): dictionary Dic as it was left
// there when its name still names the same dictionary and index, unchanged
// since; else opened anew. AddMod stays dic's own.
void open_kept(const Settings& cfg, const Capture& cap, Dictionary& dic, KeptDictionaries* kept);
// close_dictionary, or with kept, the open dictionary left there.
void put_back(Dictionary& dic, KeptDictionaries* kept);

// The dictionary after dic in its chain; false when dic ends the chain.
bool successor(const Settings& cfg, int dic, int& next);

// The 11-character time-stamp key of a DOS date and time; keys compare
// byte-wise as the times do, to four seconds.
std::array<char, 12> time_stamp_key(const platform::dos::FileTime& ft);

}  // namespace addin::dict
