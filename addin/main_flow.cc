// One run of the add-in (being built).
#include "addin/main_flow.h"

namespace addin {
void run_addin(Run& r) { myfclose(r); }
}  // namespace addin
