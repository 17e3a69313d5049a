// dictzip files (.dz): gzip whose header's extra field holds a table of
// chunks ("RA": version 1, chunk length, chunk count, then the compressed
// size of each chunk), each chunk deflated so that it inflates on its own.
// Read here chunk by chunk on a few threads; any file whose table does not
// fit its data exactly is left to the plain gzip reader.
#pragma once
#include <string_view>

#include "converter/import/source_file.h"

namespace importer {

// Inflates the file (its bytes, as read) and keeps of it what the stretches
// of out.held ask for: sets out's size and kept, and clips held to the
// data. Every chunk is inflated, for the check sum. Returns false, with out
// as it was, when the file is no dictzip file, its table does not match its
// data, or a chunk is damaged; the file is then to be read as one gzip
// stream, which reports any damage of its own.
bool inflate_dictzip(std::string_view file, DataFile& out);

}  // namespace importer
