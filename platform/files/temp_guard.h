// Temporary files that must not outlive an interrupted run: SIGINT,
// SIGTERM and SIGHUP remove every guarded name before the signal takes its
// course (the handler that was there before, or the default action).
// A signal that was ignored stays ignored.
#pragma once

namespace platform::files {

// Guards name until unguard_temp(id); the id, or -1 when the table of a
// few names is full or the name too long (it is then not guarded).
int guard_temp(const char* name);
void unguard_temp(int id);

}  // namespace platform::files
