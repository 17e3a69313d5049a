// The DOS date and time of an open file.
#pragma once
#include <cstdint>
#include <cstdio>

namespace platform::dos {

// Packed DOS forms: date = (year-1980)<<9 | month<<5 | day,
// time = hour<<11 | minute<<5 | seconds/2.
struct FileTime {
  uint16_t date = 0;
  uint16_t time = 0;
};

// The last-write date and time of the open stream, from its modification
// time in local time. Years are held to 1980..2107. False when the system
// cannot tell.
bool getftime(std::FILE* fp, FileTime& ft);
// The same for an open descriptor.
bool getftime(int fd, FileTime& ft);
// The same for a modification time already known (seconds since the epoch).
bool getftime_of(int64_t mtime_s, FileTime& ft);

}  // namespace platform::dos
