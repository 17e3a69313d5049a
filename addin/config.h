// MIRKA.CFG: the settings read at the start of every run.
#pragma once
#include <string_view>

#include "addin/state/settings.h"

namespace addin {

// Reads "MIRKA.CFG" of the current directory into cfg and returns the
// Mode in force (the last "Mode" line, else the Mode passed in). Ends the
// run when the file cannot be opened, a line is too long or a value does
// not fit its field.
int read_settings(Settings& cfg, int Mode);

// The value of the setting line str_cfg whose first '=' stands at i: the
// bytes after it up to the line feed, or to the end of the line.
std::string_view GetCfg(int i, std::string_view str_cfg);

}  // namespace addin
