// The guarded names live in fixed buffers, so the handler needs only
// unlink, sigaction and raise, which are safe in a signal handler.
#include "platform/files/temp_guard.h"

#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace platform::files {

namespace {

// Removes registered temporary files when SIGINT, SIGTERM or SIGHUP arrives. guard_temp installs
// the handler on first use and copies the name into a free slot; the handler unlinks the names in
// used slots, puts the earlier action back and raises the signal again. unguard_temp frees the
// slot and leaves the file alone.
constexpr int kSlots = 4;
constexpr size_t kNameBytes = 4096;
constexpr std::array<int, 3> kSignals = {SIGINT, SIGTERM, SIGHUP};

struct Slot {
  std::array<char, kNameBytes> name{};
  volatile sig_atomic_t used = 0;
};
Slot g_slots[kSlots];
struct sigaction g_previous[NSIG];
bool g_installed = false;

void on_signal(int sig) {
  const int saved = errno;
  for (Slot& s : g_slots)
    if (s.used) unlink(s.name.data());
  sigaction(sig, &g_previous[sig], nullptr);
  raise(sig);
  errno = saved;
}

void install() {
  if (g_installed) return;
  g_installed = true;
  struct sigaction sa {};
  sa.sa_handler = on_signal;
  sigemptyset(&sa.sa_mask);
  for (int sig : kSignals) sigaddset(&sa.sa_mask, sig);
  sa.sa_flags = SA_NODEFER;
  for (int sig : kSignals) {
    sigaction(sig, nullptr, &g_previous[sig]);
    // A signal that was ignored stays ignored, as SIGHUP is under nohup.
    if (g_previous[sig].sa_handler == SIG_IGN) continue;
    sigaction(sig, &sa, nullptr);
  }
}

}  // namespace

int guard_temp(const char* name) {
  const size_t n = std::strlen(name);
  if (n >= kNameBytes) return -1;
  install();
  for (int i = 0; i < kSlots; ++i) {
    Slot& s = g_slots[i];
    if (s.used) continue;
    // The name goes in before used is set, so the handler does not meet a half-copied one.
    std::memcpy(s.name.data(), name, n + 1);
    s.used = 1;
    return i;
  }
  return -1;
}

void unguard_temp(int id) {
  // The range test lets a caller pass on the -1 of a failed guard_temp.
  if (id >= 0 && id < kSlots) g_slots[id].used = 0;
}

}  // namespace platform::files
