// "lexmap import": dictionaries in common formats to one mirka dictionary.
#pragma once
#include <cstdio>

namespace importer {

// Handles the arguments after "import"; returns the exit status: 0 when the
// dictionary was written (or for --help), 1 for bad arguments or when a
// file could not be read or written. The summary goes to err.
int lexmap_import(int argc, const char* const* argv, std::FILE* out, std::FILE* err);

// The --help text.
extern const char kImportUsage[];

}  // namespace importer
