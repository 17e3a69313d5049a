// Writing a destination under a temporary name and renaming it into place.
#include "converter/output/safe_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/files.h"

namespace converter {

namespace files = platform::files;

SafeOutput::~SafeOutput() { abandon_safe_output(*this); }

int open_safe_output(SafeOutput& o, const char* destination) {
  abandon_safe_output(o);
  // Replace the file a link leads to, not the link.
  if (!files::link_target(destination, o.destination)) return errno;
  files::Status st;
  if (files::status_of(o.destination.c_str(), st) && st.kind != files::Kind::kRegular) {
    o.fp = std::fopen(o.destination.c_str(), "wb");
    if (!o.fp) return errno;
    std::setvbuf(o.fp, nullptr, _IONBF, 0);
    return 0;
  }
  files::remove_stale_temps(o.destination);
  if (const int err = o.file.create(o.destination, {.sync = files::Sync::kYes, .keep_mode = true})) return err;
  // A descriptor of its own for the stream, so that closing the one leaves
  // the other to the rename.
  const int fd = ::dup(o.file.fd());
  o.fp = fd < 0 ? nullptr : ::fdopen(fd, "wb");
  if (!o.fp) {
    const int err = errno;
    if (fd >= 0) ::close(fd);
    o.file.abandon();
    return err;
  }
  std::setvbuf(o.fp, nullptr, _IONBF, 0);
  o.temp = o.file.temp();
  return 0;
}

void start_writeback(const SafeOutput& o) {
  // Only a file that will be synced: a device written in place is not.
  if (o.fp && !o.temp.empty()) ::sync_file_range(::fileno(o.fp), 0, 0, SYNC_FILE_RANGE_WRITE);
}

int commit_safe_output(SafeOutput& o) {
  if (!o.fp) return EBADF;
  int err = 0;
  if (std::fflush(o.fp) != 0) err = errno;
  if (std::fclose(o.fp) != 0 && err == 0) err = errno;
  o.fp = nullptr;
  if (o.temp.empty()) return err;
  if (err == 0) err = o.file.commit();
  o.file.abandon();
  o.temp.clear();
  return err;
}

void abandon_safe_output(SafeOutput& o) {
  if (o.fp) std::fclose(o.fp);
  o.fp = nullptr;
  o.file.abandon();
  o.temp.clear();
}

}  // namespace converter
