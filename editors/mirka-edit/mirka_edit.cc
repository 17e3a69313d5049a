// mirka-edit on the terminal: the file, raw mode, the key loop, and the
// hand-over of the terminal to mirka.
#include "editors/mirka-edit/mirka_edit.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "editors/mirka-edit/save_file.h"
#include "editors/mirka-edit/text_editor.h"
#include "platform/files/files.h"
#include "platform/terminal/keys.h"
#include "platform/terminal/raw_mode.h"
#include "platform/text/display_codec.h"

namespace mirka_edit {

namespace terminal = platform::terminal;

namespace {

// Reads the whole file into memory, then loops: measure the terminal, draw the editor's frame,
// wait for one key, until handle_key returns false. The editor itself touches neither disk nor
// terminal; it reaches them through the two callbacks run sets in TextEditorIo, one to save and
// one to lend the terminal to mirka. The file is read before raw mode begins, so its errors print
// on an ordinary terminal.
void write_out(const std::string& s) { terminal::write_all(STDOUT_FILENO, s.data(), s.size()); }

// The file to edit, whole. Only a regular file is read: a FIFO or a device
// could keep the editor waiting or reading for ever. A missing file is a
// new one.
bool read_user_file(const std::string& path, std::string& bytes, bool& is_new, std::string& error) {
  platform::files::File f = platform::files::open_existing(path.c_str(), platform::files::Access::kRead);
  if (!f.is_open()) {
    // A missing file counts as success with bytes left empty; any other errno is a failure and
    // fills error.
    is_new = errno == ENOENT;
    if (!is_new) error = std::strerror(errno);
    return is_new;
  }
  platform::files::Status st;
  if (!platform::files::status(f.fd(), st)) {
    error = std::strerror(errno);
    return false;
  }
  if (st.kind != platform::files::Kind::kRegular) {
    error = st.kind == platform::files::Kind::kDirectory ? "Is a directory" : "not a regular file";
    return false;
  }
  char buf[1 << 16];
  for (uint64_t at = 0;;) {
    size_t got = 0;
    if (!platform::files::read_at(f.fd(), buf, sizeof buf, at, got)) {
      error = std::strerror(errno);
      return false;
    }
    // A short read is not taken for the end; only a read of no bytes is. The position moves by
    // what came, not by the buffer's size.
    if (got == 0) return true;
    bytes.append(buf, got);
    at += got;
  }
}

}  // namespace

int run(const std::string& path) {
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    std::fprintf(stderr, "mirka-edit: needs a terminal\n");
    return 1;
  }
  const std::string shown = platform::text::escape_controls(path);  // for messages
  std::string bytes, error;
  bool is_new = false;
  if (!read_user_file(path, bytes, is_new, error)) {
    std::fprintf(stderr, "mirka-edit: cannot edit %s: %s\n", shown.c_str(), error.c_str());
    return 1;
  }
  const DisplayCodec codec;
  const std::string mirka = find_mirka();
  const terminal::RawOptions raw_options{false, true};
  TextEditorIo io;
  // The callbacks hold references to path, mirka and raw_options, so these must outlive the
  // editor; all three last until run returns.
  io.save = [&path](const std::string& b, std::string& error) { return save_file(path, b, error); };
  io.run_addin = [&](const AddinRequest& req) {
    // mirka needs the terminal in its ordinary mode while it runs. Raw mode comes back with the
    // same options, also after a failed start, because run_addin reports failures in its result.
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
    // A resize arrives as a key that changes nothing and returns true, so the next round measures
    // and draws again.
    if (!editor.handle_key(terminal::read_key(keys))) break;
  }
  return 0;
}

}  // namespace mirka_edit
