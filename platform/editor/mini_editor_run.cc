// mirka-edit on the terminal: the file, raw mode, the key loop, and the
// hand-over of the terminal to mirka.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/editor/mini_editor.h"
#include "platform/editor/session_files.h"
#include "platform/editor/term_raw.h"

namespace platform::editor {
namespace {

void write_out(const std::string& s) { write_all(STDOUT_FILENO, s.data(), s.size()); }

// Writes beside the file and renames over it, keeping its permissions.
bool save_file(const std::string& path, const std::string& bytes, std::string& error) {
  // The slash itself goes to neither part, except at the root: "notes.txt" gives "." and
  // "notes.txt", "a/b.txt" gives "a" and "b.txt", and "/b.txt" keeps one character, so the
  // directory is "/" and not empty.
  const size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return replace_file(dir, name, bytes, error);
}

}  // namespace

int run_mini_editor(const std::string& path) {
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    std::fprintf(stderr, "mirka-edit: needs a terminal\n");
    return 1;
  }
  std::string bytes;
  bool is_new = false;
  {
    std::ifstream f(path, std::ios::binary);
    struct stat st {};
    // Asked before the stream is looked at, because opening a directory for reading can succeed
    // and the trouble would only show at the read.
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      std::fprintf(stderr, "mirka-edit: %s is a directory\n", path.c_str());
      return 1;
    }
    if (f) {
      std::ostringstream s;
      s << f.rdbuf();
      bytes = s.str();
    } else if (errno == ENOENT) {
      is_new = true;
    } else {
      std::fprintf(stderr, "mirka-edit: cannot read %s: %s\n", path.c_str(), std::strerror(errno));
      return 1;
    }
  }
  const DisplayCodec codec;
  const std::string mirka = find_mirka();
  const RawOptions raw_options{false, true};
  MiniEditorIo io;
  io.save = [&path](const std::string& b, std::string& error) { return save_file(path, b, error); };
  // The add-in needs the terminal in its normal mode, so raw mode is left before it starts and
  // entered again, with the same options, before the editor draws its next frame.
  io.run_addin = [&](const AddinRequest& req) {
    leave_raw_terminal();
    AddinResult r = run_addin(mirka, req);
    enter_raw_terminal(STDIN_FILENO, raw_options);
    return r;
  };
  MiniEditor editor(path, parse_text(bytes), codec, io);
  // Nothing is created on disk here; a new file starts as empty bytes and first exists when the
  // save callback runs.
  if (is_new) editor.set_message("New file");

  RawTerminalGuard raw(STDIN_FILENO, raw_options);
  if (!raw.on()) {
    std::fprintf(stderr, "mirka-edit: cannot put the terminal into raw mode\n");
    return 1;
  }
  FdKeyBytes keys(STDIN_FILENO);
  // Size, frame, key: the size is asked again on each round, so a frame is laid out for the
  // terminal as it is now, and the editor alone decides when the loop ends.
  for (;;) {
    int rows = 24, cols = 80;
    terminal_size(STDOUT_FILENO, rows, cols);
    take_resize_flag();
    editor.set_size(rows, cols);
    write_out(editor.draw().render());
    if (!editor.handle_key(read_key(keys))) break;
  }
  return 0;
}

}  // namespace platform::editor
