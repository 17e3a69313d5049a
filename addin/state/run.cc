/*
 * Closes the run's files before end_run throws; a closed stream's pointer is nulled, so fclose
 * never gets it twice.
 */
#include "addin/state/run.h"

namespace addin {

namespace {
void close_stream(std::FILE*& fp) {
  if (fp) std::fclose(fp);
  fp = nullptr;
}
}  // namespace

void close_files(Run& r) {
  r.dic.fp_d.close();
  r.dic.fp_x.close();
  r.dic.companion.close();
  close_stream(r.rules.fp_s);
  close_stream(r.cfg.fp_cfg);
}

void myfclose(Run& r) {
  close_files(r);
  end_run();
}

}  // namespace addin
