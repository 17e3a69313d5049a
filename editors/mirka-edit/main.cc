// mirka-edit FILE: edits a Shift-JIS text on the terminal; Ctrl-T runs mirka.
#include <cstdio>

#include "editors/mirka-edit/mirka_edit.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: mirka-edit FILE\n");
    return 2;
  }
  return mirka_edit::run(argv[1]);
}
