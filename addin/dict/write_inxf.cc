// Filing one record into an index on disk, as registration does.
#include "addin/dict/write_inxf.h"

#include "addin/dict/index_file.h"
#include "addin/dict/messages.h"
#include "addin/host/adi.h"
#include "addin/state/run_end.h"

namespace addin::dict {

Filed WriteInxf(Dictionary& dic, uint64_t offset, uint32_t hs, uint32_t& k) {
  if (offset_too_big(offset)) host::Adi_Msg(msg::kDicTooBig, host::kMsgWaitKey);
  switch (find_free_slot(dic.fp_x.fd(), dic.ModSize, hs, k)) {
    case FreeSlot::kUnreadable:
      // Control must not come back from this call, or the case would fall through and report a
      // full table.
      end_run_with_message(msg::kIndexCantWrite);
    case FreeSlot::kFull:
      return Filed::kTableFull;
    case FreeSlot::kFound:
      break;
  }
  // k was set by the search above, so the caller knows the slot even when the write fails.
  return write_slot(dic.fp_x.fd(), k, hs, static_cast<uint32_t>(offset)) ? Filed::kInSlot : Filed::kNotWritten;
}

}  // namespace addin::dict
