// The editor session (being built).
#include "platform/editor/session.h"

namespace platform::editor {
Start start_session() { return Start::kOutside; }
int finish_session() { return 0; }
}  // namespace platform::editor
