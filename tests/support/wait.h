// Waiting for what another process brings about: a screen, a file, an end.
// Every wait of the tests goes through wait_until, which polls the condition
// until it holds or one generous deadline passes; nothing waits for a fixed
// time, so a loaded machine makes a test slower, never wrong.
#pragma once
#include <chrono>
#include <functional>
#include <string>

namespace testing_support {

// Long enough for an editor to start on two busy cores under the sanitizers;
// a test only meets it when what it waits for never comes.
constexpr std::chrono::milliseconds kDeadline{60000};

// Polls done (at first often, then every `most_between`) until it returns
// true; false when the deadline passes first. A short most_between catches a
// state that does not last.
bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds deadline = kDeadline,
                std::chrono::milliseconds most_between = std::chrono::milliseconds{50});

// Waits until path exists. A writer that makes the file last (an empty
// marker after the real output, or a rename) makes this the end of its work.
bool wait_for_file(const std::string& path, std::chrono::milliseconds deadline = kDeadline);

}  // namespace testing_support
