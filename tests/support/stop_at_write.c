/* Preloaded into a program under test: counts the calls that change a
   dictionary, an index or its companion (names holding ".dic", ".idx" or
   ".ixc") and stops the process with a signal just before the call of
   number STOP_AT_WRITE, as a kill at that moment would. STOP_SIGNAL names
   the signal (default SIGKILL); STOP_LOG, when set, gets one line per
   counted call ("pwrite d1.idx"). */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

static long calls;

static int watched(const char* path) {
  return path && (strstr(path, ".dic") || strstr(path, ".idx") || strstr(path, ".ixc"));
}

static const char* fd_path(int fd, char* buf, size_t size) {
  char link[64];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  ssize_t n = readlink(link, buf, size - 1);
  if (n <= 0) return NULL;
  buf[n] = 0;
  return buf;
}

static void counted(const char* what, const char* path) {
  if (!watched(path)) return;
  ++calls;
  const char* log = getenv("STOP_LOG");
  if (log) {
    int fd = open(log, O_WRONLY | O_APPEND | O_CREAT, 0644);
    if (fd >= 0) {
      const char* base = strrchr(path, '/');
      char line[512];
      int n = snprintf(line, sizeof line, "%s %s\n", what, base ? base + 1 : path);
      if (n > 0) {
        ssize_t w = write(fd, line, (size_t)n);
        (void)w;
      }
      close(fd);
    }
  }
  const char* at = getenv("STOP_AT_WRITE");
  if (at && atol(at) == calls) {
    const char* sig = getenv("STOP_SIGNAL");
    kill(getpid(), sig ? atoi(sig) : SIGKILL);
  }
}

static void counted_fd(const char* what, int fd) {
  char buf[4096];
  counted(what, fd_path(fd, buf, sizeof buf));
}

typedef ssize_t (*pwrite_fn)(int, const void*, size_t, off_t);
typedef ssize_t (*write_fn)(int, const void*, size_t);
typedef int (*fd_fn)(int);
typedef int (*truncate_fn)(int, off_t);
typedef int (*futimens_fn)(int, const struct timespec*);
typedef int (*rename_fn)(const char*, const char*);

#define REAL(name, type)   \
  static type real_##name; \
  if (!real_##name) real_##name = (type)dlsym(RTLD_NEXT, #name)

ssize_t pwrite(int fd, const void* p, size_t n, off_t at) {
  REAL(pwrite, pwrite_fn);
  counted_fd("pwrite", fd);
  return real_pwrite(fd, p, n, at);
}
ssize_t pwrite64(int fd, const void* p, size_t n, off_t at) {
  REAL(pwrite64, pwrite_fn);
  counted_fd("pwrite", fd);
  return real_pwrite64(fd, p, n, at);
}
ssize_t write(int fd, const void* p, size_t n) {
  REAL(write, write_fn);
  if (fd > 2) counted_fd("write", fd);
  return real_write(fd, p, n);
}
int fsync(int fd) {
  REAL(fsync, fd_fn);
  counted_fd("fsync", fd);
  return real_fsync(fd);
}
int ftruncate(int fd, off_t n) {
  REAL(ftruncate, truncate_fn);
  counted_fd("ftruncate", fd);
  return real_ftruncate(fd, n);
}
int ftruncate64(int fd, off_t n) {
  REAL(ftruncate64, truncate_fn);
  counted_fd("ftruncate", fd);
  return real_ftruncate64(fd, n);
}
int futimens(int fd, const struct timespec t[2]) {
  REAL(futimens, futimens_fn);
  counted_fd("futimens", fd);
  return real_futimens(fd, t);
}
int rename(const char* from, const char* to) {
  REAL(rename, rename_fn);
  counted("rename", to);
  return real_rename(from, to);
}
