/* Preloaded into mirka by floor.sh: counts the bytes read from files whose
   names end in one of the suffixes of COUNT_READS_SUFFIXES (blank-separated)
   and appends "suffix bytes" lines to the file COUNT_READS_OUT at exit. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <unistd.h>

#define MAX_SUFFIXES 4
static char suffixes[MAX_SUFFIXES][16];
static unsigned long long counted[MAX_SUFFIXES];
/* -1 means the suffix list has not been read yet; 0 is a valid result when the variable is unset. */
static int nsuffixes = -1;

static void setup(void) {
  if (nsuffixes >= 0) return;
  nsuffixes = 0;
  const char* s = getenv("COUNT_READS_SUFFIXES");
  while (s && *s && nsuffixes < MAX_SUFFIXES) {
    while (*s == ' ') ++s;
    size_t n = strcspn(s, " ");
    if (n == 0) break;
    if (n > 15) n = 15;
    memcpy(suffixes[nsuffixes], s, n);
    suffixes[nsuffixes][n] = 0;
    ++nsuffixes;
    s += n;
  }
}

/* Asks /proc for the name at each counted read, so a descriptor number reused for another file is
   credited to the file it stands for now. */
static int which(int fd) {
  char link[64], path[4096];
  setup();
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  ssize_t n = readlink(link, path, sizeof path - 1);
  if (n <= 0) return -1;
  /* readlink writes no NUL, which is why one byte of path was held back. */
  path[n] = 0;
  for (int i = 0; i < nsuffixes; ++i) {
    size_t l = strlen(suffixes[i]);
    /* For "/d/a.dic" and ".dic", n is 8 and l is 4, so the compare starts at path + 4. The first
       matching suffix takes the bytes. */
    if ((size_t)n >= l && strcmp(path + n - l, suffixes[i]) == 0) return i;
  }
  return -1;
}

static void count(int fd, ssize_t got) {
  /* End of file and errors leave before which() makes its own system calls, so a failed read's
     errno reaches the caller unchanged. */
  if (got <= 0) return;
  int i = which(fd);
  if (i >= 0) counted[i] += (unsigned long long)got;
}

ssize_t read(int fd, void* buf, size_t n) {
  static ssize_t (*real)(int, void*, size_t);
  /* RTLD_NEXT finds the next definition after this library's; calling read by name here would
     recurse. */
  if (!real) real = (ssize_t(*)(int, void*, size_t))dlsym(RTLD_NEXT, "read");
  ssize_t got = real(fd, buf, n);
  count(fd, got);
  return got;
}

ssize_t pread(int fd, void* buf, size_t n, off_t at) {
  static ssize_t (*real)(int, void*, size_t, off_t);
  if (!real) real = (ssize_t(*)(int, void*, size_t, off_t))dlsym(RTLD_NEXT, "pread");
  ssize_t got = real(fd, buf, n, at);
  count(fd, got);
  return got;
}

/* A separate symbol from pread, so calls made under this name need their own wrapper to be
   counted. */
ssize_t pread64(int fd, void* buf, size_t n, off_t at) {
  static ssize_t (*real)(int, void*, size_t, off_t);
  if (!real) real = (ssize_t(*)(int, void*, size_t, off_t))dlsym(RTLD_NEXT, "pread64");
  ssize_t got = real(fd, buf, n, at);
  count(fd, got);
  return got;
}

__attribute__((destructor)) static void report(void) {
  const char* out = getenv("COUNT_READS_OUT");
  if (!out) return;
  /* A process that made no counted read has not run setup yet; it still gets its lines, with 0
     bytes. */
  setup();
  FILE* f = fopen(out, "a");
  if (!f) return;
  for (int i = 0; i < nsuffixes; ++i) fprintf(f, "%s %llu\n", suffixes[i], counted[i]);
  fclose(f);
}
