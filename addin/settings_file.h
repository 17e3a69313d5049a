// Where MIRKA.CFG is read from, and file names in it made whole.
#pragma once
#include <string>
#include <vector>

#include "addin/state/limits.h"

namespace addin {

enum class SettingsPlace {
  kNone,              // nowhere
  kCurrentDirectory,  // MIRKA.CFG of the current directory
  kVariable,          // the file that $MIRKA_CFG names
  kUserConfig,        // $XDG_CONFIG_HOME/mirka/MIRKA.CFG
};

struct SettingsFile {
  SettingsPlace place = SettingsPlace::kNone;
  std::string name;  // the file to read; empty for kNone
};

// MIRKA.CFG of the current directory when there is one (whatever it is:
// one that cannot be read is an error, not a reason to look elsewhere);
// else the file $MIRKA_CFG names, when it is set, whether or not it
// exists; else the user's own, when it exists; else none.
SettingsFile find_settings_file();

// The places looked at, for the message when none was found, with the
// home directory as "~".
std::string settings_places();

// The settings files that f wins over, each described with why it loses:
// a $MIRKA_CFG set, or the user's own that exists.
std::vector<std::string> passed_over_settings(const SettingsFile& f);

// f described for a person: its name and where it was found.
std::string describe_settings(const SettingsFile& f);

// Dic_Pass as the run uses it, in place: a leading "~/" is the home
// directory; in a settings file found elsewhere than the current
// directory, a prefix that is not absolute counts from that file's
// directory. False when the result would leave no room in pas for a base
// name and an extension.
bool resolve_dic_pass(const SettingsFile& f, Path& pas);

}  // namespace addin
