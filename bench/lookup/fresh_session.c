/* Run by floor.sh before every timed run: makes the session DIR fresh, as
   an editor makes one for each run. Removes DIR/text, DIR/cursor and
   DIR/log and copies DIR/text.orig and DIR/cursor.orig into new files. One
   small program, so that the preparation between two timed runs stays
   light (a shell with rm and cp starts four processes). */
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

static int copy(const char* dir, const char* from, const char* to) {
  char a[4096], b[4096], buf[65536];
  snprintf(a, sizeof a, "%s/%s", dir, from);
  snprintf(b, sizeof b, "%s/%s", dir, to);
  unlink(b);
  const int in = open(a, O_RDONLY), out = open(b, O_WRONLY | O_CREAT | O_EXCL, 0644);
  if (in < 0 || out < 0) return 1;
  ssize_t n;
  while ((n = read(in, buf, sizeof buf)) > 0)
    if (write(out, buf, (size_t)n) != n) return 1;
  return close(in) != 0 || close(out) != 0 || n < 0;
}

int main(int argc, char** argv) {
  if (argc != 2) {
    fputs("usage: fresh_session DIR\n", stderr);
    return 2;
  }
  char log[4096];
  snprintf(log, sizeof log, "%s/log", argv[1]);
  unlink(log);
  return copy(argv[1], "text.orig", "text") || copy(argv[1], "cursor.orig", "cursor");
}
