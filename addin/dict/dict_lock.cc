// The dictionary's lock, and the word to the user when it must be waited for.
#include "addin/dict/dict_lock.h"

#include <cerrno>
#include <string>

#include "addin/dict/index_place.h"
#include "addin/dict/messages.h"
#include "addin/host/adi.h"
#include "platform/files/name_lock.h"

namespace addin::dict {

namespace files = platform::files;

void open_lock(Dictionary& dic) {
  const bool mine = writable_place(dic.f_dic.data());
  dic.lock = files::open_lock_file(files::lock_name_beside(dic.f_dic.data()), mine);
  if (dic.lock.is_open() || mine) return;
  std::string dir;
  Path name{};
  if (!cache_refusal(dir) && cache_path(dic.f_dic.data(), ".lck", name))
    dic.lock = files::open_lock_file(name.data(), true);
}

void lock_dictionary(Dictionary& dic) {
  const int fd = dic.lock.fd();
  if (fd < 0 || files::try_lock(fd)) return;
  if (errno == EWOULDBLOCK) host::Adi_Msg(msg::kWaitingForLock, host::kMsgNoWait);
  files::lock(fd);
}

void unlock_dictionary(Dictionary& dic) {
  if (dic.lock.is_open()) files::unlock(dic.lock.fd());
}

}  // namespace addin::dict
