// The editor session: read at the start, answered during the run, written
// back at the end.
#include "platform/editor/session.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/dos/console.h"
#include "platform/dos/int21.h"
#include "platform/editor/answers.h"
#include "platform/editor/editor.h"
#include "platform/editor/screen_ui.h"
#include "platform/editor/session_files.h"
#include "platform/text/display_codec.h"

namespace platform::editor {

namespace {

// Everything one run holds. The files member stays as it was read, so that finish_session() can
// tell what changed, and the two previous_ pointers are what it reinstalls.
struct Session {
  std::string dir;
  SessionFiles files;  // as read at the start
  Editor editor;
  platform::dos::Int21Handler previous_handler = nullptr;
  platform::dos::KeyReader previous_reader = nullptr;
};

// One session at a time: the interrupt handler is a plain function.
std::unique_ptr<Session> g_session;

void handler(platform::dos::REGS& regs, platform::dos::SREGS& sregs) {
  answer_host_call(g_session->editor, regs, sregs);
}

int key_reader() { return answer_key_read(g_session->editor); }

void complain(const std::string& what) {
  // Names in it come from outside; its reader may be a terminal.
  std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, platform::text::escape_controls(what).c_str());
}

}  // namespace

Start start_session() {
  const char* dir = std::getenv("ADI_SESSION");
  if (!dir) return Start::kOutside;
  return start_session_in(dir, has_terminal());
}

Start start_session_in(const std::string& dir, bool terminal) {
  // A session still open is written back and ended first, so the handlers saved below are those
  // from before it, not its own.
  if (g_session) finish_session();
  auto s = std::make_unique<Session>();
  std::string problem;
  if (!read_session_files(dir, s->files, problem)) {
    complain("editor session unusable: " + problem);
    return Start::kUnusable;
  }
  s->dir = dir;
  Editor& ed = s->editor;
  ed.buffer = EditBuffer(s->files.text);
  ed.buffer.place_start_cursor(s->files.line, s->files.column);
  ed.width = s->files.width;
  // The steps that can make the session unusable come before the UI is made, so a refusal leaves
  // the terminal and the handlers as they were.
  if (!ed.log.open(dir + "/log")) {
    complain("editor session unusable: cannot create " + dir + "/log: " + std::strerror(errno));
    return Start::kUnusable;
  }
  if (s->files.has_input) {
    ed.ui = make_scripted_ui(AnswerQueue(parse_answers(s->files.input)), ed.log);
  } else if (terminal) {
    // The UI keeps a reference to ed. The Session is on the heap, so moving the pointer into
    // g_session leaves that reference valid.
    ed.ui = make_screen_ui(ed);
  } else {
    ed.ui = make_scripted_ui(AnswerQueue(), ed.log);
    ed.log.event("error", "no terminal");
  }
  update_editor_structs(ed);
  // Set before the handlers are installed, because both use g_session without checking it.
  g_session = std::move(s);
  g_session->previous_handler = platform::dos::set_int21_handler(handler);
  g_session->previous_reader = platform::dos::set_key_reader(key_reader);
  return Start::kReady;
}

// A failed write sets the status but does not stop the later steps, so a text that cannot be
// written still lets the cursor and the log through.
int finish_session() {
  if (!g_session) return 0;
  Session& s = *g_session;
  platform::dos::set_int21_handler(s.previous_handler);
  platform::dos::set_key_reader(s.previous_reader);
  // The terminal is given back before the writes, so that complaints appear on the normal screen.
  s.editor.ui->finish();

  int status = 0;
  std::string problem;
  const std::string text = s.editor.buffer.text();
  if (text != s.files.text && !replace_file(s.dir, "text", text, problem)) {
    complain(problem);
    status = 1;
  }
  const Position c = s.editor.buffer.final_cursor();
  const std::string cursor = std::to_string(c.line + 1) + " " + std::to_string(c.x + 1) + "\n";
  // The comparison is by bytes: a file read as "1 5" with CR LF is rewritten with a plain line
  // feed even if the cursor never moved.
  if ((!s.files.has_cursor || cursor != s.files.cursor_bytes) && !replace_file(s.dir, "cursor", cursor, problem)) {
    complain(problem);
    status = 1;
  }
  if (!s.editor.log.close()) {
    complain("cannot write " + s.dir + "/log");
    status = 1;
  }
  g_session.reset();
  return status;
}

}  // namespace platform::editor
