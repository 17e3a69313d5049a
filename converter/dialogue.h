// The console dialogue of lexmap: the menu, the two file names and one
// conversion.
#pragma once
#include <cstdio>

namespace converter {

// Runs the menu and the chosen conversion over in and out; returns the exit
// status: 0 after a conversion, after choice 4, at the end of the input and
// when a file cannot be opened; 1 when reading or writing failed.
int lexmap_dialogue(std::FILE* in, std::FILE* out);

}  // namespace converter
