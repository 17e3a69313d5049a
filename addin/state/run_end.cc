/*
 * Ends a run by throwing, so locals are destroyed on the way.
 */
#include "addin/state/run_end.h"

#include "addin/host/adi.h"

namespace addin {

void end_run() { throw RunEnd{}; }

void end_run_with_message(const char* text) {
  host::Adi_Msg(text, host::kMsgWaitKey);
  end_run();
}

}  // namespace addin
