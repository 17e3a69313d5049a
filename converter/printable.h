// Names typed by the user as the console may show them: a control byte in
// a file name would otherwise reach the terminal as part of a sequence.
#pragma once
#include <string>
#include <string_view>

namespace converter {

// name with each control byte (00h-1Fh, 7Fh) written as ^X, as the editor
// shows them in a text; every other byte as it is.
std::string printable(std::string_view name);

}  // namespace converter
