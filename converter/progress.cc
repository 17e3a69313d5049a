// The progress line, rewritten in place on row 23 every few hundred lines.
#include "converter/conversion.h"

namespace converter {

void show_progress(Conversion& c, const char* format, std::uint32_t count) {
  if (!c.screen) return;
  std::fputs("\x1b[23;1H", c.screen);
  std::fprintf(c.screen, format, c.source_name, c.destination_name, static_cast<unsigned long>(count));
  std::fflush(c.screen);
}

}  // namespace converter
