// lexmap: converts a Pdic text export to a VAZORA dictionary and back, from
// the menu or, with arguments, from a script.
#include <cstdio>

#include "converter/command_line.h"
#include "converter/dialogue.h"

int main(int argc, char** argv) {
  if (argc > 1) return converter::lexmap_command(argc - 1, argv + 1, stdout, stderr);
  return converter::lexmap_dialogue(stdin, stdout);
}
