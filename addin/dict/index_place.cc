/*
 * Turns a dictionary's name into the names of its index and the files kept with it, and vets the
 * cache directory. index_path chooses between the two places by the state of the dictionary's
 * directory at the moment of the call, so its answer changes when the permissions or the mark do.
 * The path functions only compose names; cache_refusal alone creates anything on disk.
 */
#include "addin/dict/index_place.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/files/files.h"
#include "platform/files/user_dirs.h"

namespace addin::dict {

namespace files = platform::files;

namespace {

// Case counts, and a name without ext stays whole: "a.dic" gives "a", but "a.txt" stays "a.txt"
// and its index is "a.txt.idx".
std::string without_ext(const char* name, const char* ext) {
  std::string stem = name;
  const size_t n = std::strlen(ext);
  if (stem.size() >= n && stem.compare(stem.size() - n, n, ext) == 0) stem.resize(stem.size() - n);
  return stem;
}

std::string stem_of(const char* f_dic) { return without_ext(f_dic, ".dic"); }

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
  // Both constants shape the cache file names: with others, indexes already in the cache would no
  // longer be found.
  uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char c : s) {
    h ^= c;
    h *= 0x100000001b3ull;
  }
  return h;
}

bool put(Path& name, const std::string& s) {
  // An equal length is refused too, since the NUL needs a byte; name is then left untouched.
  if (s.size() >= name.size()) return false;
  std::memcpy(name.data(), s.c_str(), s.size() + 1);
  return true;
}

std::string cache_dir() { return files::cache_home() + "/mirka"; }

}  // namespace

bool installed_place(const char* f_dic) {
  return access((files::directory_of(f_dic) + "/" + kInstalledMark).c_str(), F_OK) == 0;
}

bool writable_place(const char* f_dic) {
  return access(files::directory_of(f_dic).c_str(), W_OK) == 0 && !installed_place(f_dic);
}

std::string kept_with_index(const char* index_name, const char* ext) { return without_ext(index_name, ".idx") + ext; }

bool beside_path(const char* f_dic, const char* ext, Path& name) { return put(name, stem_of(f_dic) + ext); }

bool cache_path(const char* f_dic, const char* ext, Path& name) {
  const std::string stem = stem_of(f_dic);
  const char* slash = std::strrchr(stem.c_str(), '/');
  const std::string base = slash ? slash + 1 : stem;
  // 16 hex digits and the NUL; "/d/eng.dic" becomes "eng-", the digits, then ext.
  char hash[17];
  std::snprintf(hash, sizeof hash, "%016" PRIx64, name_hash(full_name(f_dic)));
  return put(name, cache_dir() + "/" + base + "-" + hash + ext);
}

bool index_path(const char* f_dic, const char* ext, Path& name) {
  return writable_place(f_dic) ? beside_path(f_dic, ext, name) : cache_path(f_dic, ext, name);
}

const char* cache_refusal(std::string& dir) {
  dir = cache_dir();
  if (files::cache_home().empty()) return "no home directory";
  struct stat st;
  // The second stat fills st for the tests below once the directory has been made.
  if (stat(dir.c_str(), &st) != 0 && (!files::make_dirs(dir) || stat(dir.c_str(), &st) != 0)) {
    // Why the first missing directory cannot be made, not that the last is missing.
    std::string missing = dir;
    // Climbs while the parent is missing too: if /home/u exists without .cache,
    // /home/u/.cache/mirka ends at /home/u/.cache.
    for (std::string up = files::directory_of(missing); up != missing && stat(up.c_str(), &st) != 0;
         up = files::directory_of(up))
      missing = up;
    // Tried once more for its errno; even a success here is reported as a refusal.
    return mkdir(missing.c_str(), 0700) != 0 ? std::strerror(errno) : "cannot be made";
  }
  if (!S_ISDIR(st.st_mode)) return std::strerror(ENOTDIR);
  if (st.st_uid != geteuid()) return "owned by another user";
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) return "others may write it";
  return nullptr;
}

}  // namespace addin::dict
