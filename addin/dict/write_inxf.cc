// Filing one record into an index on disk, as registration does.
#include <unistd.h>

#include <cstdio>

#include "addin/dict/index_format.h"
#include "addin/dict/makeinx.h"
#include "addin/dict/messages.h"
#include "addin/dict/slot_reader.h"

namespace addin::dict {

void WriteInxf(Run& r, uint64_t offset, uint32_t hs) {
  if (offset > 0x7FFFFFFFu) host::Adi_Msg(msg::kDicTooBig, 0);
  std::fflush(r.fp_x);
  const int fd = fileno(r.fp_x);
  SlotReader slots(fd, r.ModSize);
  uint32_t n = hs;
  bool wrapped = false;
  for (;;) {
    uint32_t lu = 0, off = 0;
    if (!slots.get(n, lu, off)) end_run_with_message(r, msg::kIndexCantWrite);
    if (lu == 0 && off == 0) break;  // free
    ++n;
    if (!wrapped && n == r.ModSize) {
      wrapped = true;
      n = 0;
    }
    if (wrapped && n == hs) end_run_with_message(r, msg::kTableFull);
  }
  unsigned char slot[8];
  put_be32(slot, hs);
  put_be32(slot + 4, static_cast<uint32_t>(offset));
  if (pwrite(fd, slot, sizeof slot, static_cast<off_t>(slot_offset(n))) != static_cast<ssize_t>(sizeof slot))
    end_run_with_message(r, msg::kIndexCantWrite);
}

}  // namespace addin::dict
