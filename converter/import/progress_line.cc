// The progress line of an import: records read so far, rewritten in place
// at most four times a second, only on a terminal.
#include <time.h>

#include "converter/import/merged_dictionary.h"
#include "converter/import/report.h"

namespace importer {

namespace {

long long now_ms() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

}  // namespace

void show_progress(ImportRun& run) {
  const long long t = now_ms();
  if (t - run.progress_shown_ms < 250) return;
  run.progress_shown_ms = t;
  std::fprintf(run.progress, "\r\x1b[Klexmap import: %s: %zu records", printable(run.source.name, 60).c_str(),
               run.report.records);
  std::fflush(run.progress);
}

void end_progress(ImportRun& run) {
  if (!run.progress || run.progress_shown_ms == 0) return;
  std::fputs("\r\x1b[K", run.progress);
  std::fflush(run.progress);
}

}  // namespace importer
