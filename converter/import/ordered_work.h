// Work in pieces that must be taken in their order: this thread fills each
// piece (cheap and sequential, such as walking an index), a few threads
// make it (the costly part, in any order), and this thread takes it, in
// order. Only so many pieces are between filling and taking, so memory
// stays bounded, and a piece's slot is reused, so its buffers are too.
#pragma once
#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace importer {

// Threads worth starting for work of the given size, up to most; 0 when
// it is too little to share.
inline std::size_t threads_for(std::size_t work, std::size_t enough, std::size_t most) {
  if (work < enough) return 0;
  const std::size_t cores = std::thread::hardware_concurrency();
  return std::min(most, cores > 1 ? cores : 0);
}

// fill(Piece&) -> bool: false when there is nothing more (that piece is not
// made). make(Piece&). take(Piece&) -> bool: false stops the work. With no
// thread to be had, this thread makes each piece itself. Returns false when
// take stopped it.
template <typename Piece, typename Fill, typename Make, typename Take>
bool run_ordered(std::size_t threads, Fill&& fill, Make&& make, Take&& take) {
  constexpr std::size_t kSlots = 16;
  if (threads > kSlots / 2) threads = kSlots / 2;
  struct Slot {
    Piece piece;
    bool done = false;
  };
  std::array<Slot, kSlots> slots;
  std::mutex m;
  std::condition_variable queued, made;
  std::size_t filled = 0, claimed = 0;
  bool stop = false;

  std::vector<std::thread> pool;
  auto work = [&] {
    for (;;) {
      std::size_t k;
      {
        std::unique_lock<std::mutex> lock(m);
        queued.wait(lock, [&] { return stop || claimed < filled; });
        if (claimed == filled) return;
        k = claimed++;
      }
      Slot& s = slots[k % kSlots];
      make(s.piece);
      {
        const std::lock_guard<std::mutex> lock(m);
        s.done = true;
      }
      made.notify_one();
    }
  };
  try {
    for (std::size_t t = 0; t < threads; ++t) pool.emplace_back(work);
  } catch (const std::system_error&) {
    // The threads started do the work; with none, this thread does.
  }
  auto finish = [&] {
    {
      const std::lock_guard<std::mutex> lock(m);
      stop = true;
    }
    queued.notify_all();
    for (std::thread& t : pool) t.join();
  };

  const std::size_t window = pool.empty() ? 1 : kSlots;
  std::size_t taken = 0;
  bool more = true;
  for (;;) {
    while (more && filled < taken + window) {
      Slot& s = slots[filled % kSlots];
      s.done = false;
      if (!fill(s.piece)) {
        more = false;
        break;
      }
      if (pool.empty()) {
        make(s.piece);
        s.done = true;
        ++filled;
        ++claimed;
      } else {
        {
          const std::lock_guard<std::mutex> lock(m);
          ++filled;
        }
        queued.notify_one();
      }
    }
    if (taken == filled) break;
    Slot& s = slots[taken % kSlots];
    {
      std::unique_lock<std::mutex> lock(m);
      made.wait(lock, [&] { return s.done; });
    }
    if (!take(s.piece)) {
      finish();
      return false;
    }
    ++taken;
  }
  finish();
  return true;
}

}  // namespace importer
