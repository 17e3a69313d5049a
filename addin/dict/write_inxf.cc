// Filing one record into an index on disk, as registration does.
#include "addin/dict/write_inxf.h"

#include <unistd.h>

#include <cstdio>

#include "addin/dict/index_format.h"
#include "addin/dict/messages.h"
#include "addin/dict/slot_reader.h"
#include "addin/host/adi.h"
#include "addin/state/run_end.h"

namespace addin::dict {

void WriteInxf(Dictionary& dic, uint64_t offset, uint32_t hs) {
  if (offset > 0x7FFFFFFFu) host::Adi_Msg(msg::kDicTooBig, host::kMsgWaitKey);
  std::fflush(dic.fp_x);
  const int fd = fileno(dic.fp_x);
  SlotReader slots(fd, dic.ModSize);
  uint32_t n = hs;
  bool wrapped = false;
  for (;;) {
    uint32_t lu = 0, off = 0;
    if (!slots.get(n, lu, off)) end_run_with_message(msg::kIndexCantWrite);
    if (lu == 0 && off == 0) break;  // free
    ++n;
    if (!wrapped && n == dic.ModSize) {
      wrapped = true;
      n = 0;
    }
    if (wrapped && n == hs) end_run_with_message(msg::kTableFull);
  }
  unsigned char slot[8];
  put_be32(slot, hs);
  put_be32(slot + 4, static_cast<uint32_t>(offset));
  if (pwrite(fd, slot, sizeof slot, static_cast<off_t>(slot_offset(n))) != static_cast<ssize_t>(sizeof slot))
    end_run_with_message(msg::kIndexCantWrite);
}

}  // namespace addin::dict
