// One run of the add-in, from the presence test to the written translation.
#pragma once
#include "addin/state/run.h"

namespace addin {

// Runs the whole flow on r (fresh). Every way out closes the files still
// open and throws RunEnd, except the run outside the editor, which prints
// its message and returns.
void run_addin(Run& r);

}  // namespace addin
