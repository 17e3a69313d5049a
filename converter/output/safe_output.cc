// Writing a destination under a temporary name and renaming it into place.
#include "converter/output/safe_output.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace converter {

namespace {

// The temporary file a signal must remove: one at a time, kept where the
// handler can reach it without allocating.
std::array<char, PATH_MAX> g_temp{};
volatile sig_atomic_t g_armed = 0;
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction g_previous[3];

void remove_temp_and_die(int sig) {
  if (g_armed) ::unlink(g_temp.data());
  // SA_RESETHAND has put the default action back: the signal ends the
  // program once this handler returns, with the status it would have had.
  ::raise(sig);
}

void arm(const std::string& temp) {
  if (temp.size() >= g_temp.size()) return;
  std::memcpy(g_temp.data(), temp.c_str(), temp.size() + 1);
  struct sigaction sa {};
  sa.sa_handler = remove_temp_and_die;
  sa.sa_flags = SA_RESETHAND;
  sigemptyset(&sa.sa_mask);
  for (int k = 0; k < 3; ++k) {
    ::sigaction(kSignals[k], nullptr, &g_previous[k]);
    // A signal ignored by whoever started us (nohup) stays ignored.
    if (g_previous[k].sa_handler != SIG_IGN) ::sigaction(kSignals[k], &sa, nullptr);
  }
  g_armed = 1;
}

void disarm() {
  if (!g_armed) return;
  g_armed = 0;
  for (int k = 0; k < 3; ++k) ::sigaction(kSignals[k], &g_previous[k], nullptr);
}

// The directory part of name, for syncing the rename.
std::string directory_of(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : name.substr(0, slash);
}

void sync_directory(const std::string& name) {
  const int fd = ::open(directory_of(name).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);  // the rename is done either way; this only makes it durable sooner
  ::close(fd);
}

}  // namespace

SafeOutput::~SafeOutput() { abandon_safe_output(*this); }

int open_safe_output(SafeOutput& o, const char* destination) {
  abandon_safe_output(o);
  o.destination = destination;
  struct stat st;
  if (::lstat(destination, &st) == 0 && S_ISLNK(st.st_mode)) {
    // Replace the file the link leads to, not the link.
    if (char* target = ::realpath(destination, nullptr)) {
      o.destination = target;
      std::free(target);
    }
  }
  const bool exists = ::stat(o.destination.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) {
    o.fp = std::fopen(o.destination.c_str(), "wb");
    if (!o.fp) return errno;
    std::setvbuf(o.fp, nullptr, _IONBF, 0);
    return 0;
  }
  o.temp = o.destination + ".XXXXXX";
  const int fd = ::mkstemp(o.temp.data());
  if (fd < 0) {
    const int err = errno;
    o.temp.clear();
    return err;
  }
  mode_t mode = st.st_mode & 07777;
  if (!exists) {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  ::fchmod(fd, mode);
  o.fp = ::fdopen(fd, "wb");
  if (!o.fp) {
    const int err = errno;
    ::close(fd);
    ::unlink(o.temp.c_str());
    o.temp.clear();
    return err;
  }
  std::setvbuf(o.fp, nullptr, _IONBF, 0);
  arm(o.temp);
  return 0;
}

int commit_safe_output(SafeOutput& o) {
  if (!o.fp) return EBADF;
  int err = 0;
  if (std::fflush(o.fp) != 0) err = errno;
  if (!o.temp.empty() && err == 0 && ::fsync(fileno(o.fp)) != 0) err = errno;
  if (std::fclose(o.fp) != 0 && err == 0) err = errno;
  o.fp = nullptr;
  if (o.temp.empty()) return err;
  if (err == 0 && std::rename(o.temp.c_str(), o.destination.c_str()) != 0) err = errno;
  if (err != 0) {
    ::unlink(o.temp.c_str());
  } else {
    sync_directory(o.destination);
  }
  o.temp.clear();
  disarm();
  return err;
}

void abandon_safe_output(SafeOutput& o) {
  if (o.fp) std::fclose(o.fp);
  o.fp = nullptr;
  if (!o.temp.empty()) ::unlink(o.temp.c_str());
  o.temp.clear();
  disarm();
}

}  // namespace converter
