// Shift-JIS character boundaries of the add-in: those of the whole tree.
#pragma once
#include "platform/sjis.h"

namespace addin {
using sjis::fit_chars;
using sjis::is_lead_byte;
}  // namespace addin
