// The importer's worker threads: started at their first use and kept until
// the program ends, for every piece of parallel work of a run. Starting and
// joining threads for each piece would cost more than some pieces do.
#pragma once
#include <cstddef>
#include <functional>

namespace importer {

// Makes sure up to most threads are there (fewer when the machine has fewer
// cores, or no more can be started); returns how many are. 0 on a machine
// of one core: work is then done by the caller.
std::size_t workers(std::size_t most);

// Hands task to the next free worker. The caller waits for what it hands
// over: a task must not outlive what it refers to.
void hand_over(std::function<void()> task);

// Runs work on this thread and at once on up to helpers workers, and
// returns when every one of them is done.
void share_out(std::size_t helpers, const std::function<void()>& work);

}  // namespace importer
