// lexmap: converts a Pdic text export to a VAZORA dictionary and back, from
// the menu or, with arguments, from a script.
#include <csignal>
#include <cstdio>
#include <cstring>

#include "converter/command_line.h"
#include "converter/dialogue.h"
#include "converter/import/import_command.h"

int main(int argc, char** argv) {
  // A write past the file-size limit fails with EFBIG and is reported.
  std::signal(SIGXFSZ, SIG_IGN);
  if (argc > 1 && std::strcmp(argv[1], "import") == 0)
    return importer::lexmap_import(argc - 2, argv + 2, stdout, stderr);
  if (argc > 1) return converter::lexmap_command(argc - 1, argv + 1, stdout, stderr);
  return converter::lexmap_dialogue(stdin, stdout);
}
