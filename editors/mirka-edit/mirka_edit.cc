// mirka-edit on the terminal: the file, raw mode, the key loop, and the
// hand-over of the terminal to mirka.
#include "editors/mirka-edit/mirka_edit.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "editors/mirka-edit/save_file.h"
#include "editors/mirka-edit/text_editor.h"
#include "platform/terminal/display_codec.h"
#include "platform/terminal/keys.h"
#include "platform/terminal/raw_mode.h"

namespace mirka_edit {

namespace terminal = platform::terminal;

namespace {

void write_out(const std::string& s) { terminal::write_all(STDOUT_FILENO, s.data(), s.size()); }

}  // namespace

int run(const std::string& path) {
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    std::fprintf(stderr, "mirka-edit: needs a terminal\n");
    return 1;
  }
  const std::string shown = terminal::escape_controls(path);  // for messages
  std::string bytes;
  bool is_new = false;
  {
    std::ifstream f(path, std::ios::binary);
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      std::fprintf(stderr, "mirka-edit: %s is a directory\n", shown.c_str());
      return 1;
    }
    if (f) {
      std::ostringstream s;
      s << f.rdbuf();
      bytes = s.str();
    } else if (errno == ENOENT) {
      is_new = true;
    } else {
      std::fprintf(stderr, "mirka-edit: cannot read %s: %s\n", shown.c_str(), std::strerror(errno));
      return 1;
    }
  }
  const DisplayCodec codec;
  const std::string mirka = find_mirka();
  const terminal::RawOptions raw_options{false, true};
  TextEditorIo io;
  io.save = [&path](const std::string& b, std::string& error) { return save_file(path, b, error); };
  io.run_addin = [&](const AddinRequest& req) {
    terminal::leave_raw_terminal();
    AddinResult r = run_addin(mirka, req);
    terminal::enter_raw_terminal(STDIN_FILENO, raw_options);
    return r;
  };
  TextEditor editor(path, EditBuffer(bytes), codec, io);
  if (is_new) editor.set_message("New file");

  terminal::RawTerminalGuard raw(STDIN_FILENO, raw_options);
  if (!raw.on()) {
    std::fprintf(stderr, "mirka-edit: cannot put the terminal into raw mode\n");
    return 1;
  }
  terminal::FdKeyBytes keys(STDIN_FILENO);
  for (;;) {
    int rows = 24, cols = 80;
    terminal::terminal_size(STDOUT_FILENO, rows, cols);
    terminal::take_resize_flag();
    editor.set_size(rows, cols);
    write_out(editor.draw().render());
    if (!editor.handle_key(terminal::read_key(keys))) break;
  }
  return 0;
}

}  // namespace mirka_edit
