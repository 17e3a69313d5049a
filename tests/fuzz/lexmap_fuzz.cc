// One lexmap conversion (chosen at build time by LEXMAP_MODE) over any
// source text. The conversion runs in-process on a memory stream.
#include <cstdio>
#include <memory>

#include "converter/conversion.h"
#include "tests/fuzz/fuzz_host.h"

#ifndef LEXMAP_MODE
#error "LEXMAP_MODE must be 1, 2 or 3"
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::unique_ptr<converter::Conversion> c = std::make_unique<converter::Conversion>();
  static std::FILE* sink = std::fopen("/dev/null", "wb");
  // An empty input reads from /dev/null, since fmemopen may refuse a size of zero. The const_cast
  // is sound because "rb" only reads.
  std::FILE* in = size ? fmemopen(const_cast<uint8_t*>(data), size, "rb") : std::fopen("/dev/null", "rb");
  std::setvbuf(in, nullptr, _IONBF, 0);
  // The Conversion is kept from one input to the next, so position, flags and error are reset
  // here, or an end of file seen last time would carry over.
  c->in.fp = in;
  c->in.pos = c->in.end = 0;
  c->in.drained = c->in.eof = c->in.failed = false;
  c->in.error = 0;
  c->out.fp = sink;
  c->out.fill = 0;
  c->out.failed = false;
  c->out.error = 0;
  c->str_t[0] = '\0';
  c->screen = nullptr;
  converter::ConvResult r = converter::ConvResult::kDone;
  switch (LEXMAP_MODE) {
    case 1:
      r = converter::PdS2Kot(*c);
      break;
    case 2:
      r = converter::PdT2Kot(*c);
      break;
    default:
      r = converter::Kot2PdS(*c);
      break;
  }
  converter::flush(c->out);
  // Only the input stream is closed; sink is static and serves the next input too.
  std::fclose(in);
  if (r != converter::ConvResult::kDone) __builtin_trap();  // memory never fails
  if (c->out.fill > c->out.buf.size()) __builtin_trap();
  return 0;
}
