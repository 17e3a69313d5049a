// lexmap run from a script: "lexmap MODE SOURCE DESTINATION" and --help.
#pragma once
#include <cstdio>

namespace converter {

// Handles the arguments after the program name (argc >= 1 of them); returns
// the exit status: 0 after a conversion or --help, 1 with a line on err
// for bad arguments or a failed conversion.
int lexmap_command(int argc, const char* const* argv, std::FILE* out, std::FILE* err);

}  // namespace converter
