/*
 * Runs tasks on detached threads shared by the whole program, fed from one queue in first-in
 * order. Only workers() starts threads, so call it before handing anything over: with none
 * running, a task stays queued and share_out() waits for ever.  share_out() queues the same job
 * several times, runs it on the caller too, and returns when every run has ended.
 */
#include "converter/import/workers.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

namespace importer {

namespace {

struct Pool {
  std::mutex m;
  std::condition_variable queued;
  std::deque<std::function<void()>> tasks;
  std::size_t threads = 0;
};

// Never destroyed: its threads wait for work until the program ends.
Pool& pool() {
  static Pool* const p = new Pool;
  return *p;
}

void serve(Pool& p) {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock<std::mutex> lock(p.m);
      p.queued.wait(lock, [&] { return !p.tasks.empty(); });
      task = std::move(p.tasks.front());
      p.tasks.pop_front();
    }
    // Runs with the lock released, so other threads can queue and take tasks meanwhile.
    task();
  }
}

}  // namespace

std::size_t workers(std::size_t most) {
  Pool& p = pool();
  const std::lock_guard<std::mutex> lock(p.m);
  const std::size_t cores = std::thread::hardware_concurrency();
  // Also covers 0, which means the core count is unknown.
  if (cores < 2) return 0;
  if (most > cores) most = cores;
  while (p.threads < most) {
    try {
      std::thread(serve, std::ref(p)).detach();
    } catch (const std::system_error&) {
      break;  // as many as could be had
    }
    ++p.threads;
  }
  // The pool never shrinks: with 8 threads running and most = 4 this gives 4.
  return p.threads < most ? p.threads : most;
}

void hand_over(std::function<void()> task) {
  Pool& p = pool();
  {
    const std::lock_guard<std::mutex> lock(p.m);
    p.tasks.push_back(std::move(task));
  }
  p.queued.notify_one();
}

// work runs helpers + 1 times, possibly at once, so it must divide the job itself.
void share_out(std::size_t helpers, const std::function<void()>& work) {
  std::mutex m;
  std::condition_variable finished;
  std::size_t running = helpers;
  for (std::size_t k = 0; k < helpers; ++k) {
    hand_over([&] {
      work();
      // Told under the lock: once it is let go, this frame may be gone.
      const std::lock_guard<std::mutex> lock(m);
      --running;
      finished.notify_one();
    });
  }
  work();
  std::unique_lock<std::mutex> lock(m);
  finished.wait(lock, [&] { return running == 0; });
}

}  // namespace importer
