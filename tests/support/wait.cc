/*
 * Polls a condition on the calling thread with growing sleeps; the file wait is one such
 * condition.
 */
#include "tests/support/wait.h"

#include <sys/stat.h>

#include <algorithm>
#include <thread>

namespace testing_support {

bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds deadline,
                std::chrono::milliseconds most_between) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  std::chrono::milliseconds pause{1};
  for (;;) {
    if (done()) return true;
    // Looks once more, as the state may have changed since the check above.
    if (std::chrono::steady_clock::now() >= end) return done();
    std::this_thread::sleep_for(pause);
    // By default 1, 2, 4, 8, 16, 32, then 50 ms.
    pause = std::min(pause * 2, most_between);
  }
}

bool wait_for_file(const std::string& path, std::chrono::milliseconds deadline) {
  return wait_until(
      [&path] {
        struct stat st;
        // Any stat failure, not only a missing file, keeps the wait going.
        return ::stat(path.c_str(), &st) == 0;
      },
      deadline);
}

}  // namespace testing_support
