// Where a dictionary's index lives: beside the dictionary, or in the
// user's cache directory when the dictionary's directory is not the
// user's to write.
#pragma once
#include <string>

#include "addin/state/limits.h"

namespace addin::dict {

// A file of this name marks a directory that a package installed: nothing
// is written there, by root neither, since removing the package would
// leave what was.
constexpr char kInstalledMark[] = ".mirka-installed";

// True when f_dic lies in a directory marked kInstalledMark.
bool installed_place(const char* f_dic);

// True when the index and the files kept with it go beside f_dic: its
// directory can be written and was not installed by a package.
bool writable_place(const char* f_dic);

// The name of f_dic's index with extension ext beside it: f_dic with ext
// in place of ".dic". False when it does not fit.
bool beside_path(const char* f_dic, const char* ext, Path& name);

// The same name in the cache directory $XDG_CACHE_HOME/mirka/ (default
// ~/.cache/mirka/) as BASE-HASH + ext, HASH taken from the dictionary's
// full name, so two dictionaries of one name in different directories
// never share an index. False when it does not fit.
bool cache_path(const char* f_dic, const char* ext, Path& name);

// Beside f_dic when writable_place, else cache_path.
bool index_path(const char* f_dic, const char* ext, Path& name);

// The name of a file kept with the index index_name: ext in place of
// ".idx".
std::string kept_with_index(const char* index_name, const char* ext);

// Makes the cache directory when it is missing. Null when it can be used;
// otherwise why not, with dir set to its name. A directory of another
// user, or one that others may write, is refused: whoever can write it
// can put any index in place of the user's.
const char* cache_refusal(std::string& dir);

}  // namespace addin::dict
