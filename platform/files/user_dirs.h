// The user's own directories: home, and the XDG base directories for
// settings and caches.
#pragma once
#include <string>

namespace platform::files {

// $HOME, else the home directory of the user's passwd entry; empty when
// neither is known.
std::string home_dir();
// $XDG_CONFIG_HOME when it is an absolute name, else ~/.config.
std::string config_home();
// $XDG_CACHE_HOME when it is an absolute name, else ~/.cache.
std::string cache_home();
// Creates dir and the directories above it that are missing, mode 0700.
// False when it is still not a directory afterwards.
bool make_dirs(const std::string& dir);

}  // namespace platform::files
