// Work in pieces that must be taken in their order: this thread fills each
// piece (cheap and sequential, such as walking an index), the workers make
// it (the costly part, in any order), and this thread takes it, in order.
// Only so many pieces are between filling and taking, so memory stays
// bounded, and a piece's slot is reused, so its buffers are too.
#pragma once
#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstddef>
#include <mutex>

#include "converter/import/workers.h"

namespace importer {

// Workers worth having for work of the given size, up to most; 0 when it
// is too little to share.
inline std::size_t threads_for(std::size_t work, std::size_t enough, std::size_t most) {
  return work < enough ? 0 : workers(most);
}

// fill(Piece&) -> bool: false when there is nothing more (that piece is not
// made). make(Piece&), on a worker when threads > 0, else on this thread.
// take(Piece&) -> bool: false stops the work. Returns false when take
// stopped it. Returns only once no worker holds a piece.
template <typename Piece, typename Fill, typename Make, typename Take>
bool run_ordered(std::size_t threads, Fill&& fill, Make&& make, Take&& take) {
  constexpr std::size_t kSlots = 16;
  struct Slot {
    Piece piece;
    bool done = false;
  };
  std::array<Slot, kSlots> slots;
  std::mutex m;
  std::condition_variable made;
  std::size_t out = 0;  // pieces handed over and not yet made

  // Enough pieces ahead of the taking to keep every worker busy.
  const std::size_t window = threads == 0 ? 1 : std::min(kSlots, 2 * threads);
  std::size_t filled = 0, taken = 0;
  bool more = true, whole = true;
  for (;;) {
    while (more && filled < taken + window) {
      Slot& s = slots[filled % kSlots];
      s.done = false;
      if (!fill(s.piece)) {
        more = false;
        break;
      }
      ++filled;
      if (threads == 0) {
        make(s.piece);
        s.done = true;
        continue;
      }
      {
        const std::lock_guard<std::mutex> lock(m);
        ++out;
      }
      hand_over([&s, &m, &made, &out, &make] {
        make(s.piece);
        // Told under the lock: once it is let go, the waiting thread may
        // return, and nothing here may be touched again.
        const std::lock_guard<std::mutex> lock(m);
        s.done = true;
        --out;
        made.notify_one();
      });
    }
    if (taken == filled) break;
    Slot& s = slots[taken % kSlots];
    {
      std::unique_lock<std::mutex> lock(m);
      made.wait(lock, [&] { return s.done; });
    }
    if (!take(s.piece)) {
      whole = false;
      break;
    }
    ++taken;
  }
  std::unique_lock<std::mutex> lock(m);
  made.wait(lock, [&] { return out == 0; });
  return whole;
}

}  // namespace importer
