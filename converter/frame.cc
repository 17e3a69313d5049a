// Opening, running and closing one conversion.
#include "converter/frame.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>

#include "converter/conversion.h"
#include "converter/printable.h"
#include "converter/output/safe_output.h"
#include "platform/files/files.h"
#include "platform/files/name_lock.h"

namespace converter {

namespace {

// What a file that is not a regular one is, for the refusal.
const char* kind_of(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "a special file";
}

// Opens the source for reading without waiting on a FIFO's writer, and
// refuses anything but a regular file: a directory, a FIFO or a device would
// fail, hang or never end.
std::FILE* open_source(const char* source, FrameOutcome& refused) {
  const int fd = ::open(source, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    refused = {FrameResult::kOpenFailed, source, errno};
    return nullptr;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    refused = {FrameResult::kOpenFailed, source, errno};
    ::close(fd);
    return nullptr;
  }
  if (!S_ISREG(st.st_mode)) {
    refused = {FrameResult::kNotRegular, source, 0, kind_of(st.st_mode)};
    ::close(fd);
    return nullptr;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::FILE* in = ::fdopen(fd, "rb");
  if (!in) {
    refused = {FrameResult::kOpenFailed, source, errno};
    ::close(fd);
  }
  return in;
}

ConvResult run(ConvMode mode, Conversion& c) {
  switch (mode) {
    case ConvMode::kPdS2Kot:
      return PdS2Kot(c);
    case ConvMode::kPdT2Kot:
      return PdT2Kot(c);
    case ConvMode::kKot2PdS:
      return Kot2PdS(c);
  }
  return ConvResult::kDone;
}

}  // namespace

FrameOutcome convert(ConvMode mode, const char* source, const char* destination, std::FILE* screen) {
  FrameOutcome refused;
  std::FILE* in = open_source(source, refused);
  if (!in) return refused;
  if (platform::files::same_file(fileno(in), destination)) {
    std::fclose(in);
    return {FrameResult::kSameFile, destination, 0};
  }
  SafeOutput out;
  if (const int err = open_safe_output(out, destination)) {
    std::fclose(in);
    return {FrameResult::kOpenFailed, destination, err};
  }
  // The reader and writer gather whole chunks themselves.
  std::setvbuf(in, nullptr, _IONBF, 0);

  auto c = std::make_unique<Conversion>();
  const std::string shown_source = printable(source), shown_destination = printable(destination);
  c->source_name = shown_source.c_str();
  c->destination_name = shown_destination.c_str();
  c->screen = screen;
  c->in.fp = in;
  c->out.fp = out.fp;

  if (screen && mode != ConvMode::kKot2PdS) std::fputs("\x1b[>5h", screen);
  const ConvResult r = run(mode, *c);
  if (screen) {
    std::fputs("\x1b[>5l", screen);
    std::fflush(screen);
  }

  FrameOutcome outcome;
  if (r == ConvResult::kReadFailed) outcome = {FrameResult::kReadFailed, source, c->in.error};
  if (r == ConvResult::kWriteFailed) outcome = {FrameResult::kWriteFailed, destination, c->out.error};
  std::fclose(in);
  // Only a complete conversion replaces the destination.
  if (outcome.result != FrameResult::kDone) return outcome;
  const platform::files::File lock_file = platform::files::open_lock_for_replacing(out.destination);
  const platform::files::NameLock lock(lock_file, [] {});
  if (const int err = commit_safe_output(out)) outcome = {FrameResult::kWriteFailed, destination, err};
  return outcome;
}

}  // namespace converter
