/*
 * Builds the name of a dictionary's index, or of another file kept with it, by swapping the
 * extension. A permission check on the dictionary's directory picks the place, and index_path
 * makes it anew at each call. Only the cache name carries a hash, because there dictionaries from
 * many directories share one.
 */
#include "addin/dict/index_place.h"

#include <unistd.h>

#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/files/user_dirs.h"

namespace addin::dict {

namespace {

constexpr char kDicExt[] = ".dic";

std::string dir_of(const char* name) {
  const char* slash = std::strrchr(name, '/');
  if (!slash) return ".";
  if (slash == name) return "/";
  return std::string(name, static_cast<size_t>(slash - name));
}

// The dictionary's full name: links resolved when it exists, else the
// name from the current directory.
std::string full_name(const char* f_dic) {
  char buf[PATH_MAX];
  if (realpath(f_dic, buf)) return buf;
  if (f_dic[0] == '/') return f_dic;
  if (!getcwd(buf, sizeof buf)) return f_dic;
  return std::string(buf) + "/" + f_dic;
}

// 64-bit FNV-1a: small, stable across builds and machines.
uint64_t name_hash(const std::string& s) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char c : s) {
    h ^= c;
    h *= 0x100000001b3ull;
  }
  return h;
}

bool put(Path& name, const std::string& s) {
  // The >= keeps a byte for the NUL; a name that does not fit leaves the buffer as it was.
  if (s.size() >= name.size()) return false;
  std::memcpy(name.data(), s.c_str(), s.size() + 1);
  return true;
}

}  // namespace

// Any failure of access() counts, a missing directory too.
bool index_in_cache(const char* f_dic) { return access(dir_of(f_dic).c_str(), W_OK) != 0; }

bool index_path(const char* f_dic, const char* ext, Path& name) {
  std::string stem = f_dic;
  const size_t n = std::strlen(kDicExt);
  // A name without .dic keeps its ending: words.txt gives words.txt.idx.
  if (stem.size() >= n && stem.compare(stem.size() - n, n, kDicExt) == 0) stem.resize(stem.size() - n);
  if (!index_in_cache(f_dic)) return put(name, stem + ext);

  const char* slash = std::strrchr(stem.c_str(), '/');
  const std::string base = slash ? slash + 1 : stem;
  const std::string dir = platform::files::cache_home() + "/mirka";
  platform::files::make_dirs(dir);  // a failure shows when the index is created
  // Sixteen hex digits, leading zeros kept, and the NUL.
  char hash[17];
  std::snprintf(hash, sizeof hash, "%016" PRIx64, name_hash(full_name(f_dic)));
  return put(name, dir + "/" + base + "-" + hash + ext);
}

}  // namespace addin::dict
