// Opening, running and closing one conversion.
#include "converter/frame.h"

#include <sys/stat.h>

#include <cerrno>
#include <memory>

#include "converter/conversion.h"

namespace converter {

namespace {

// Both names lead to one file (same name, a link, another path).
bool same_file(std::FILE* source, const char* destination) {
  struct stat s, d;
  if (::fstat(fileno(source), &s) != 0 || ::stat(destination, &d) != 0) return false;
  return s.st_dev == d.st_dev && s.st_ino == d.st_ino;
}

ConvResult run(ConvMode mode, Conversion& c) {
  switch (mode) {
    case ConvMode::kPdS2Kot: return PdS2Kot(c);
    case ConvMode::kPdT2Kot: return PdT2Kot(c);
    case ConvMode::kKot2PdS: return Kot2PdS(c);
  }
  return ConvResult::kDone;
}

}  // namespace

FrameOutcome convert(ConvMode mode, const char* source, const char* destination, std::FILE* screen) {
  std::FILE* in = std::fopen(source, "rb");
  if (!in) return {FrameResult::kOpenFailed, source, errno};
  if (same_file(in, destination)) {
    std::fclose(in);
    return {FrameResult::kSameFile, destination, 0};
  }
  std::FILE* out = std::fopen(destination, "wb+");
  if (!out) {
    const int err = errno;
    std::fclose(in);
    return {FrameResult::kOpenFailed, destination, err};
  }
  // The reader and writer gather whole chunks themselves.
  std::setvbuf(in, nullptr, _IONBF, 0);
  std::setvbuf(out, nullptr, _IONBF, 0);

  auto c = std::make_unique<Conversion>();
  c->source_name = source;
  c->destination_name = destination;
  c->screen = screen;
  c->in.fp = in;
  c->out.fp = out;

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
  if (std::fclose(out) != 0 && outcome.result == FrameResult::kDone)
    outcome = {FrameResult::kWriteFailed, destination, errno};
  return outcome;
}

}  // namespace converter
