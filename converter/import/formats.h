// The source formats. Each import_* reads one source into the run and
// returns false, with a message, when a file cannot be opened or read; a
// record it cannot carry is counted in the run's report instead. The parse_*
// functions do the same over bytes in memory (the fuzz targets use them).
#pragma once
#include <string>
#include <string_view>

#include "converter/import/merged_dictionary.h"

namespace importer {

enum class Format { kTsv, kDictd, kStardict, kEdict };

// "word<TAB>meaning", UTF-8; alternative headwords joined by '|'.
bool import_tsv(ImportRun& run, const std::string& path, std::string& error);
void parse_tsv_line(ImportRun& run, std::string_view line, std::size_t line_no, Entry& scratch);

// EDICT and EDICT2, EUC-JP or UTF-8.
bool import_edict(ImportRun& run, const std::string& path, std::string& error);
// One line, already UTF-8.
void parse_edict_line(ImportRun& run, std::string_view line, std::size_t line_no, Entry& scratch);
// True when the start of a file reads as UTF-8 rather than EUC-JP.
bool looks_utf8(std::string_view head, bool whole_file);

// A dictd database: PATH.index (or PATH) with PATH.dict or PATH.dict.dz.
bool import_dictd(ImportRun& run, const std::string& path, std::string& error);
void parse_dictd(ImportRun& run, std::string_view index, std::string_view dict);

// A StarDict dictionary: PATH.ifo with its .idx (or .idx.gz) and .dict (or
// .dict.dz). Returns false also for an .ifo that is not one.
bool import_stardict(ImportRun& run, const std::string& path, std::string& error);
bool parse_stardict(ImportRun& run, std::string_view ifo, std::string_view idx, std::string_view dict,
                    std::string& error);

}  // namespace importer
