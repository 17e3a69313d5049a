// Where a dictionary's index lives: beside the dictionary, or in the
// user's cache directory when the dictionary's directory cannot be written.
#pragma once
#include "addin/state/limits.h"

namespace addin::dict {

// The name of dictionary f_dic's index with extension ext (".idx"; a file
// kept with the index uses its own extension, so it goes where the index
// goes). When f_dic's directory can be written: beside it, f_dic with ext
// in place of ".dic". Otherwise in $XDG_CACHE_HOME/mirka/ (default
// ~/.cache/mirka/, made when missing) as BASE-HASH + ext, HASH taken from
// the dictionary's full name, so two dictionaries of one name in
// different directories never share an index. False when it does not fit.
bool index_path(const char* f_dic, const char* ext, Path& name);

// True when f_dic's index goes to the cache directory.
bool index_in_cache(const char* f_dic);

}  // namespace addin::dict
