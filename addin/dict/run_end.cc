// The one end of a run: close what is open, then leave the add-in's code.
#include "addin/run.h"

namespace addin {

namespace {
void close_stream(std::FILE*& fp) {
  if (fp) std::fclose(fp);
  fp = nullptr;
}
}  // namespace

void myfclose(Run& r) {
  close_stream(r.fp_d);
  close_stream(r.fp_x);
  close_stream(r.fp_s);
  close_stream(r.fp_cfg);
  throw RunEnd{};
}

void end_run_with_message(Run& r, const char* text) {
  host::Adi_Msg(text, 0);
  myfclose(r);
}

}  // namespace addin
