// mirka-edit FILE: edits a Shift-JIS text on the terminal; Ctrl-T runs mirka.
#include <cstdio>

#include "platform/editor/mini_editor.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: mirka-edit FILE\n");
    return 2;
  }
  return platform::editor::run_mini_editor(argv[1]);
}
