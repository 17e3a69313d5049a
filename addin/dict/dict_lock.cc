// The dictionary's lock, and the word to the user when it must be waited for.
#include "addin/dict/dict_lock.h"

#include <cerrno>

#include "addin/dict/messages.h"
#include "addin/host/adi.h"

namespace addin::dict {

void lock_dictionary(int fd) {
  if (platform::files::try_lock(fd)) return;
  if (errno == EWOULDBLOCK) host::Adi_Msg(msg::kWaitingForLock, host::kMsgNoWait);
  platform::files::lock(fd);
}

}  // namespace addin::dict
