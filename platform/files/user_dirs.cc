#include "platform/files/user_dirs.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace platform::files {

namespace {

// A base directory: the variable when set to an absolute name (the base
// directory rules ignore a relative one), else fallback under home.
std::string base_dir(const char* variable, const char* fallback) {
  const char* v = std::getenv(variable);
  if (v && v[0] == '/') return v;
  const std::string home = home_dir();
  return home.empty() ? std::string() : home + "/" + fallback;
}

bool is_dir(const std::string& name) {
  struct stat st;
  return stat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string home_dir() {
  const char* h = std::getenv("HOME");
  if (h && h[0] != '\0') return h;
  const passwd* pw = getpwuid(getuid());
  return pw && pw->pw_dir ? pw->pw_dir : "";
}

std::string config_home() { return base_dir("XDG_CONFIG_HOME", ".config"); }
std::string cache_home() { return base_dir("XDG_CACHE_HOME", ".cache"); }

bool make_dirs(const std::string& dir) {
  if (dir.empty() || is_dir(dir)) return !dir.empty();
  const size_t slash = dir.find_last_of('/');
  if (slash != std::string::npos && slash > 0) make_dirs(dir.substr(0, slash));
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return false;
  return is_dir(dir);
}

}  // namespace platform::files
