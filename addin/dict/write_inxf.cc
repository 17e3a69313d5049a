// Filing one record into an index on disk, as registration does.
#include "addin/dict/write_inxf.h"

#include "addin/dict/index_file.h"
#include "addin/dict/messages.h"
#include "addin/host/adi.h"
#include "addin/state/run_end.h"

namespace addin::dict {

uint32_t WriteInxf(Dictionary& dic, uint64_t offset, uint32_t hs) {
  if (offset_too_big(offset)) host::Adi_Msg(msg::kDicTooBig, host::kMsgWaitKey);
  uint32_t k = 0;
  switch (find_free_slot(dic.fp_x.fd(), dic.ModSize, hs, k)) {
    case FreeSlot::kUnreadable:
      end_run_with_message(msg::kIndexCantWrite);
    case FreeSlot::kFull:
      end_run_with_message(msg::kTableFull);
    case FreeSlot::kFound:
      break;
  }
  if (!write_slot(dic.fp_x.fd(), k, hs, static_cast<uint32_t>(offset))) end_run_with_message(msg::kIndexCantWrite);
  return k;
}

}  // namespace addin::dict
