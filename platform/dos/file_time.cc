// DOS file date and time from the modification time of an open stream.
#include "platform/dos/file_time.h"

#include <sys/stat.h>

#include <ctime>

namespace platform::dos {

// Each overload narrows its input for the next, from stream to descriptor to seconds, and the last
// packs local time into the two DOS words; ft is written only on success.
bool getftime(std::FILE* fp, FileTime& ft) { return fp && getftime(fileno(fp), ft); }

bool getftime(int fd, FileTime& ft) {
  struct stat st;
  if (fd < 0 || fstat(fd, &st) != 0) return false;
  return getftime_of(st.st_mtime, ft);
}

bool getftime_of(int64_t mtime_s, FileTime& ft) {
  const time_t t = static_cast<time_t>(mtime_s);
  struct tm tm;
  if (!localtime_r(&t, &tm)) return false;
  int year = tm.tm_year + 1900;
  // The year has seven bits, 0 to 127; clamping changes only the year, not month or day.
  if (year < 1980) year = 1980;
  if (year > 2107) year = 2107;
  ft.date = static_cast<uint16_t>(((year - 1980) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
  ft.time = static_cast<uint16_t>((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
  return true;
}

}  // namespace platform::dos
