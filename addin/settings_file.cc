/*
 * Settles which settings file a run reads, explains that choice to the user, and completes the
 * dictionary prefix found in it. The SettingsFile that find_settings_file returns is handed to the
 * describing and resolving functions, which branch on its place. They repeat the search order in
 * their own code, so a change to the order must be made in each. Nothing is cached: environment
 * and disk are consulted again on every call.
 */
#include "addin/settings_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/files/user_dirs.h"

namespace addin {

namespace {

constexpr char kCfgName[] = "MIRKA.CFG";
constexpr char kVariable[] = "MIRKA_CFG";
// Room a prefix leaves in a name: an 8-byte base name, ".dic" and its NUL.
constexpr size_t kBaseAndExt = 8 + 4 + 1;

// Only ENOENT counts as absent. A file that stat cannot examine for another reason, such as
// EACCES, counts as present, so the search stops there.
bool exists(const std::string& name) {
  struct stat st;
  return stat(name.c_str(), &st) == 0 || errno != ENOENT;
}

std::string user_config() {
  const std::string dir = platform::files::config_home();
  return dir.empty() ? std::string() : dir + "/mirka/" + kCfgName;
}

// name with a leading home directory written as "~".
std::string short_name(const std::string& name) {
  const std::string home = platform::files::home_dir();
  // The '/' after the prefix keeps a home of "/home/al" from matching "/home/alice/x".
  if (!home.empty() && home != "/" && name.compare(0, home.size(), home) == 0 && name.size() > home.size() &&
      name[home.size()] == '/') {
    std::string s(1, '~');
    s.append(name, home.size(), std::string::npos);
    return s;
  }
  return name;
}

}  // namespace

SettingsFile find_settings_file() {
  if (exists(kCfgName)) return {SettingsPlace::kCurrentDirectory, kCfgName};
  const char* v = std::getenv(kVariable);
  if (v && v[0] != '\0') return {SettingsPlace::kVariable, v};
  const std::string user = user_config();
  if (!user.empty() && exists(user)) return {SettingsPlace::kUserConfig, user};
  return {};
}

std::string settings_places() {
  std::string s = std::string("./") + kCfgName;
  const char* v = std::getenv(kVariable);
  // With the variable set, the search never reaches the user's own file, so that place is left
  // out.
  if (v && v[0] != '\0') return s + ", $" + kVariable + " " + short_name(v);
  const std::string user = user_config();
  if (!user.empty()) s += ", " + short_name(user);
  return s;
}

std::vector<std::string> passed_over_settings(const SettingsFile& f) {
  std::vector<std::string> lost;
  if (f.place == SettingsPlace::kCurrentDirectory) {
    const char* v = std::getenv(kVariable);
    if (v && v[0] != '\0')
      lost.push_back(std::string(v) + " (named by $" + kVariable + "): " + kCfgName +
                     " of the current directory comes first");
  }
  if (f.place == SettingsPlace::kCurrentDirectory || f.place == SettingsPlace::kVariable) {
    const std::string user = user_config();
    if (!user.empty() && exists(user))
      lost.push_back(
          user + ": " +
          (f.place == SettingsPlace::kVariable ? std::string("$") + kVariable : std::string("./") + kCfgName) +
          " comes first");
  }
  return lost;
}

std::string describe_settings(const SettingsFile& f) {
  switch (f.place) {
    case SettingsPlace::kCurrentDirectory:
      return std::string(kCfgName) + " of the current directory";
    case SettingsPlace::kVariable:
      return f.name + " (named by $" + kVariable + ")";
    case SettingsPlace::kUserConfig:
      return f.name;
    case SettingsPlace::kNone:
      break;
  }
  return "none found (looked for " + settings_places() + ")";
}

// For a settings file "/etc/m/MIRKA.CFG", "dic/" becomes "/etc/m/dic/", and an empty prefix
// becomes "/etc/m/".
bool resolve_dic_pass(const SettingsFile& f, Path& pas) {
  const std::string value = pas.data();
  std::string full = value;
  if (value.compare(0, 2, "~/") == 0) {
    full = platform::files::home_dir() + value.substr(1);
  } else if (value[0] != '/' && f.place != SettingsPlace::kCurrentDirectory) {
    // A settings file name without a slash lies in the current directory, so the prefix already
    // counts from the right place.
    const size_t slash = f.name.find_last_of('/');
    if (slash != std::string::npos) full = f.name.substr(0, slash + 1) + value;
  }
  // kBaseAndExt includes the NUL, so the longest prefix accepted is 4096 - 13 = 4083 bytes; on
  // failure pas keeps its old text.
  if (full.size() + kBaseAndExt > pas.size()) return false;
  std::memcpy(pas.data(), full.c_str(), full.size() + 1);
  return true;
}

}  // namespace addin
