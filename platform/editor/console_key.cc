// Terminal keys as console key codes.
#include "platform/editor/console_key.h"

#include "platform/dos/console.h"

namespace platform::editor {

using platform::terminal::Key;
using platform::terminal::KeyName;

// One switch folds the terminal's key names into codes: only kByte looks at key.byte, and a name
// without its own case falls to the default.
int console_key_code(const Key& key) {
  switch (key.name) {
    case KeyName::kByte:
      if (key.byte == 0x7F) return platform::dos::kKeyBackspace;
      if (key.byte == 0x0A) return platform::dos::kKeyEnter;
      return key.byte;
    case KeyName::kEscape:
    case KeyName::kClosed:
      return platform::dos::kKeyEsc;
    default:
      return 0x00;
  }
}

}  // namespace platform::editor
