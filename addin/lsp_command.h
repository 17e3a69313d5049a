// mirka lsp: a language server on standard input and output. Hover shows
// the translations of the word at a position, a code action writes one,
// both through the search of a run on the line the client holds. Its
// parts are in addin/lsp/.
#pragma once
#include <string>

#include "addin/state/run.h"

namespace addin::lsp {

// What the program's host gives the server.
struct ServerHost {
  std::string (*take_message)();  // the last message that waited for a key (Shift-JIS)
};

// Serves the messages of in on out, on r (fresh), until exit or the end of
// input. Returns 0 after shutdown and exit, 1 otherwise.
int serve(Run& r, int in, int out, const ServerHost& host);

}  // namespace addin::lsp
