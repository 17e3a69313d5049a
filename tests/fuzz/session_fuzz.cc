// The editor session's own files: cursor, width, text and scripted input,
// read as a session start reads them, then the answers taken by requests
// and the cursor placed in the text.
#include <sys/stat.h>

#include <memory>

#include "platform/editor/answers.h"
#include "platform/editor/edit_buffer.h"
#include "platform/editor/event_log.h"
#include "platform/editor/session_files.h"
#include "tests/fuzz/fuzz_host.h"

using namespace platform::editor;

// Input: cursor, width (length byte each), text (u16 length), then input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const std::string_view cursor = in.piece();
  const std::string_view width = in.piece();
  const std::string_view text = in.piece(true);
  const std::string_view input = in.rest();

  static const std::string dir = [] {
    const std::string d = fuzz::scratch_file("session");
    mkdir(d.c_str(), 0700);
    return d;
  }();
  fuzz::write_file(dir + "/cursor", cursor);
  fuzz::write_file(dir + "/width", width);
  fuzz::write_file(dir + "/text", text);
  fuzz::write_file(dir + "/input", input);
  SessionFiles files;
  std::string problem;
  if (!read_session_files(dir, files, problem)) {
    if (problem.empty()) __builtin_trap();  // a refusal always says why
    return 0;
  }
  if (files.line < 1 || files.column < 1) __builtin_trap();
  if (files.width < 10 || files.width > 1000) __builtin_trap();

  EditBuffer buf(files.text);
  buf.place_start_cursor(files.line, files.column);
  const Position p = buf.cursor();
  if (p.line >= buf.line_count()) __builtin_trap();
  std::unique_ptr<char[]> got(new char[kGetLBytes + 1]);
  buf.get_line(p.line + 1, got.get());
  (void)buf.char_at_cursor();
  buf.set_cursor(static_cast<uint32_t>(files.line), static_cast<uint32_t>(files.column));
  buf.down(1, files.width);
  const Position end = buf.final_cursor();
  const std::string out = buf.text();
  if (end.line > 0 && end.line >= kMaxLines) __builtin_trap();
  if (files.text.find('\n') == std::string::npos && out.size() > files.text.size() + 2) __builtin_trap();

  static EventLog log;
  if (!log.is_open()) log.open("/dev/null");
  AnswerQueue q(parse_answers(files.input));
  const Request kinds[] = {Request::kKey, Request::kYesNo, Request::kLineInput, Request::kMenu};
  for (size_t k = 0; !q.used_up() && k < 10000; ++k) (void)q.take(kinds[(k + input.size()) % 4], log);
  if (!q.used_up()) __builtin_trap();
  return 0;
}
