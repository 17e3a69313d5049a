// MIRKA.CFG: the settings read at the start of every run.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "addin/state/settings.h"

namespace addin {

// Reads the settings file of this run (find_settings_file) into cfg and returns the
// Mode in force (the last "Mode" line, else the Mode passed in). Ends the
// run when the file cannot be opened, a line is too long or a value does
// not fit its field.
int read_settings(Settings& cfg, int Mode);

// The value of the setting line str_cfg whose first '=' stands at i: the
// bytes after it up to the line feed, or to the end of the line.
std::string_view GetCfg(int i, std::string_view str_cfg);

// What the settings of a run here are and what of them a run cannot use.
struct SettingsCheck {
  std::string file;                      // the file read, described
  std::vector<std::string> passed_over;  // settings files that lose to it
  std::vector<std::string> problems;     // "line N: why", or why for the whole file (Shift-JIS)
  std::string english, japanese;         // the base names of each chain, in order
  int status = 0;                        // 0 all is well, 1 problems, 2 no file to read
};

// Reads the settings as read_settings does, without ending at a line it
// cannot take, and checks the files the settings name.
SettingsCheck check_settings();

}  // namespace addin
