// The dictionary's lock, and the word to the user when it must be waited for.
#include "addin/dict/dict_lock.h"

#include <cerrno>
#include <string>

#include "addin/dict/index_place.h"
#include "addin/dict/messages.h"
#include "addin/host/adi.h"
#include "platform/files/beside.h"
#include "platform/files/name_lock.h"

namespace addin::dict {

namespace files = platform::files;

void open_lock(Dictionary& dic) {
  // lexmap replaces the file a link leads to, and locks beside that.
  std::string target;
  if (!files::link_target(dic.f_dic.data(), target)) target = dic.f_dic.data();
  const bool mine = writable_place(target.c_str());
  dic.lock = files::open_lock_file(files::lock_name_beside(target), mine);
  if (dic.lock.is_open()) return;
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
