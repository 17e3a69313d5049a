// The one way a run ends below main: a RunEnd thrown where the end is met.
// Whoever holds open files closes them as the RunEnd passes.
#pragma once

namespace addin {

// Thrown to end a run; the program's main catches it. Nothing below main
// calls exit.
struct RunEnd {};

[[noreturn]] void end_run();
// Shows text with Adi_Msg(text, 0) (waits for a key), then ends the run.
[[noreturn]] void end_run_with_message(const char* text);

}  // namespace addin
