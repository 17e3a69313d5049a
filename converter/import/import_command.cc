// The command line of an import: the sources with their formats and
// options, the destination, and the summary.
#include "converter/import/import_command.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "converter/import/formats.h"
#include "converter/output/safe_output.h"
#include "platform/files/files.h"
#include "platform/files/name_lock.h"

namespace importer {

// Turns the arguments into an ordered list of sources and a destination, runs each source's reader
// into one shared ImportRun, then writes the merged result. The destination is parsed as one more
// Source and taken off the end of the list. Argument checks come before the first reader runs, and
// the output is opened only once every reader has succeeded, so a bad argument or unreadable
// source ends the run before any output is opened. Failures return through fail, which gives
// status 1.
const char kImportUsage[] =
    "Usage: lexmap import [FORMAT] [--reverse] [--field TAG] SOURCE [[FORMAT] [--reverse] [--field TAG] SOURCE]... "
    "DESTINATION\n"
    "       lexmap import --help\n"
    "\n"
    "Reads dictionaries in common formats and writes DESTINATION, a dictionary\n"
    "for mirka (Shift-JIS, CR LF). All records of one headword become one line,\n"
    "their meanings each once, ranked by how many records give them (EDICT's\n"
    "common words and early senses weigh more), ties in source order; several\n"
    "sources are merged in the order given. FORMAT and the options apply to the\n"
    "SOURCE after them.\n"
    "\n"
    "FORMAT (may be left out for a SOURCE ending in .ifo, .index or .tsv):\n"
    "  tsv       UTF-8 lines \"word<TAB>meaning\"; <br> and \\n separate meanings\n"
    "  dictd     dictd database: SOURCE.index with SOURCE.dict or SOURCE.dict.dz\n"
    "  stardict  StarDict: SOURCE.ifo with its .idx and .dict or .dict.dz\n"
    "  edict     EDICT or EDICT2, EUC-JP or UTF-8; each kanji headword and each reading\n"
    "\n"
    "Options:\n"
    "  --reverse  the other direction: each gloss that is a word or a phrase of up\n"
    "             to three words becomes a headword, with the source's headword as\n"
    "             its meaning (English to Japanese from EDICT)\n"
    "  --field TAG  the meanings of senses of this field rank first: an EDICT field\n"
    "             tag that begins with TAG (comp), a dictd definition that begins\n"
    "             with \"(TAG\" (computing)\n"
    "  --help     this text\n"
    "\n"
    "A record that cannot be carried (a headword Shift-JIS cannot hold, of 240\n"
    "bytes or more, or that the word capture never produces; an empty headword\n"
    "or meaning; more than 1 MB in its source) is counted and skipped; the\n"
    "summary on standard error names the first five of each kind with their\n"
    "line numbers. Part codes (n, v, a, d) are written when the source has parts\n"
    "of speech, and part marks ({n}, {v}) where a line's items differ in part.\n"
    "Pronunciations and items with a character Shift-JIS cannot hold are dropped.\n"
    "Exit status: 0 the dictionary was written, 1 bad arguments or a file that\n"
    "could not be read or written (DESTINATION is then left as it was).\n";

namespace {

// One path with the format and options given before it. Unless named is set, format is only a
// default until detect_format has set it.
struct Source {
  std::string path;
  Format format = Format::kTsv;
  bool named = false;  // the format was given
  bool reverse = false;
  std::string field;  // --field
};

bool ends_with(const std::string& s, const char* suffix) {
  const std::size_t n = std::strlen(suffix);
  return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

// Leaves f unchanged when a is no format name, so the parser can try any word against next.format.
bool format_name(const char* a, Format& f) {
  static constexpr struct {
    const char* name;
    Format format;
  } kFormats[] = {
      {"tsv", Format::kTsv}, {"dictd", Format::kDictd}, {"stardict", Format::kStardict}, {"edict", Format::kEdict}};
  for (const auto& k : kFormats)
    if (std::strcmp(a, k.name) == 0) return f = k.format, true;
  return false;
}

// Goes by the suffix alone, in lower case. EDICT has no suffix here, so its format must be named.
bool detect_format(const std::string& path, Format& f) {
  if (ends_with(path, ".ifo")) return f = Format::kStardict, true;
  if (ends_with(path, ".index")) return f = Format::kDictd, true;
  if (ends_with(path, ".tsv") || ends_with(path, ".tab")) return f = Format::kTsv, true;
  return false;
}

// The files a source reads, for the same-file check.
std::vector<std::string> source_files(const Source& s) {
  std::string base = s.path;
  if (s.format == Format::kDictd) {
    // Cuts the 6 bytes of ".index": "fr.index" gives the base "fr" and so "fr.dict". A path
    // without the suffix is its own base, and s.path is listed too because the index may be that
    // very file.
    if (ends_with(base, ".index")) base.resize(base.size() - 6);
    return {s.path, base + ".index", base + ".dict", base + ".dict.dz"};
  }
  if (s.format == Format::kStardict) {
    if (ends_with(base, ".ifo")) base.resize(base.size() - 4);
    return {base + ".ifo", base + ".idx", base + ".idx.gz", base + ".dict", base + ".dict.dz"};
  }
  return {s.path};
}

// Takes lower-case letters only, so in "--field --reverse" the second option is refused rather
// than taken as the tag.
bool valid_field(const char* t) {
  const std::size_t n = std::strlen(t);
  if (n == 0 || n > 20) return false;
  for (std::size_t k = 0; k < n; ++k)
    if (t[k] < 'a' || t[k] > 'z') return false;
  return true;
}

int fail(std::FILE* err, const std::string& message) {
  std::fprintf(err, "lexmap import: %s\n", printable(message, 400).c_str());
  return 1;
}

}  // namespace

int lexmap_import(int argc, const char* const* argv, std::FILE* out, std::FILE* err) {
  // A pass of its own, so that help is given wherever it stands, even after an argument that would
  // be refused.
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kImportUsage, out);
      return 0;
    }
  }
  std::vector<Source> sources;
  Source next;
  bool pending = false;  // a FORMAT or option waits for its SOURCE
  for (int i = 0; i < argc; ++i) {
    const char* a = argv[i];
    if (std::strcmp(a, "--reverse") == 0) {
      next.reverse = pending = true;
    } else if (std::strcmp(a, "--field") == 0) {
      if (i + 1 == argc || !valid_field(argv[i + 1]))
        return fail(err, "--field takes a tag of 1 to 20 letters a-z (see lexmap import --help)");
      // Steps over the tag, which the loop would otherwise take as a source.
      next.field = argv[++i];
      pending = true;
    } else if (std::strncmp(a, "--", 2) == 0) {
      // Only two dashes mark an option; a word such as "-x" is taken as a path.
      return fail(err, std::string("unknown option ") + a + " (see lexmap import --help)");
    } else if (!next.named && format_name(a, next.format)) {
      // Once a format is named, the next plain word is a path even if it spells a format: "edict
      // edict out" reads a file called edict.
      next.named = pending = true;
    } else {
      next.path = a;
      sources.push_back(next);
      // Format and options hold for one source only.
      next = Source();
      pending = false;
    }
  }
  // At least two paths are needed, as the destination is among them. "a.tsv out --reverse" fails
  // because its last option has no source.
  if (pending || sources.size() < 2) {
    return fail(err, "expected [FORMAT] SOURCE ... DESTINATION (see lexmap import --help)");
  }
  if (sources.back().named || sources.back().reverse || !sources.back().field.empty())
    return fail(err, "expected [FORMAT] SOURCE ... DESTINATION (see lexmap import --help)");
  // Copied before pop_back destroys the element that holds it.
  const std::string destination = sources.back().path;
  sources.pop_back();
  for (Source& s : sources) {
    // Must come before source_files, whose list depends on the format.
    if (!s.named && !detect_format(s.path, s.format))
      return fail(err, "cannot tell the format of " + s.path + "; name it: tsv, dictd, stardict or edict");
    for (const std::string& f : source_files(s))
      if (platform::files::same_file(f.c_str(), destination.c_str()))
        return fail(err, f + " is both a source and the destination");
  }

  ImportRun run;
  if (::isatty(::fileno(err))) run.progress = err;
  for (std::size_t k = 0; k < sources.size(); ++k) {
    const Source& s = sources[k];
    run.source.name = s.path;
    // Refs are ranked by index * 2, plus 1 for a record that is not common: source 0 gives 0 and
    // 1, source 1 gives 2 and 3. Items of equal score therefore follow the order of the sources.
    run.source.index = static_cast<std::uint32_t>(k);
    run.source.reverse = s.reverse;
    run.source.field = s.field;
    // These remember the last reversed headword and the glosses entered for it. If they were kept,
    // a source opening with the headword the previous one ended on would have those glosses
    // skipped as repeats.
    run.source.reversed_first.clear();
    run.source.reversed_heads.clear();
    std::string error;
    bool ok = false;
    switch (s.format) {
      case Format::kTsv:
        ok = import_tsv(run, s.path, error);
        break;
      case Format::kDictd:
        ok = import_dictd(run, s.path, error);
        break;
      case Format::kStardict:
        ok = import_stardict(run, s.path, error);
        break;
      case Format::kEdict:
        ok = import_edict(run, s.path, error);
        break;
    }
    if (!ok) {
      end_progress(run);
      return fail(err, error + "; " + destination + " is left as it was");
    }
  }
  end_progress(run);
  // Needs all sources merged: a single headword with a part, and without '+', gives the whole
  // dictionary part codes.
  const bool parts = uses_part_codes(run.dict);
  converter::SafeOutput o;
  int e = converter::open_safe_output(o, destination.c_str());
  if (e == 0) {
    // The sink gets the lines in batches of 64 KB or more, the last one perhaps smaller, and a
    // false from it stops the writing. Without headwords it is not called, and an empty file is
    // committed.
    const bool whole = write_dictionary(run.dict, run.report, destination, [&](std::string_view bytes) {
      if (std::fwrite(bytes.data(), 1, bytes.size(), o.fp) == bytes.size()) {
        converter::start_writeback(o);
        return true;
      }
      // Never 0, so that a failed write cannot pass for success at the check below.
      e = errno ? errno : EIO;
      return false;
    });
    if (whole) {
      // mirka builds an index only while it holds this lock, and puts the
      // index in place only while its dictionary is still the one it read.
      const platform::files::File lock_file = platform::files::open_lock_for_replacing(o.destination);
      // Held until the end of this block, thus across the commit, and released before lock_file is
      // destroyed.
      const platform::files::NameLock lock(lock_file, [&] {
        std::fprintf(err, "lexmap import: waiting for mirka to finish with %s\n", printable(destination, 400).c_str());
      });
      e = converter::commit_safe_output(o);
    } else {
      // e was already set by the sink, the only source of a false here.
      converter::abandon_safe_output(o);
    }
  }
  // Failures to open, write and commit all end here, so the summary is printed only for a
  // dictionary in place.
  if (e != 0) return fail(err, "cannot write " + destination + ": " + std::strerror(e));
  print_report(run.report, destination, err);
  // The digit tells which layout append_line wrote: "word code meaning" for 1, "word meaning" for
  // 0.
  std::fprintf(err, parts ? "  part codes written: give this dictionary a Part digit of 1 in MIRKA.CFG\n"
                          : "  no part codes: give this dictionary a Part digit of 0 in MIRKA.CFG\n");
  return 0;
}

}  // namespace importer
