// Reading a session directory, and writing files back safely.
#include "platform/editor/session_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/editor/edit_buffer.h"
#include "platform/files/beside.h"
#include "platform/files/files.h"

namespace platform::editor {

namespace {

// A missing file is told apart from a failed read because only the text must exist; without a
// cursor, width or input file the defaults of SessionFiles stand.
enum class Read { kOk, kMissing, kFailed };

// On kMissing neither out nor problem is touched, so the caller words its own reason or goes on.
// On kFailed problem says why, and out may hold part of the file.
Read read_whole(const std::string& path, std::string& out, std::string& problem) {
  namespace files = platform::files;
  // Never waiting on a FIFO for a writer: a session holds files only.
  files::Status st;
  const files::File f = files::open_existing(path.c_str(), files::Access::kRead, &st);
  if (!f.is_open()) {
    if (errno == ENOENT) return Read::kMissing;
    problem = path + ": " + std::strerror(errno);
    return Read::kFailed;
  }
  if (st.kind != files::Kind::kRegular) {
    problem = path + ": " + (st.kind == files::Kind::kDirectory ? std::strerror(EISDIR) : "not a regular file");
    return Read::kFailed;
  }
  out.clear();
  char buf[1 << 16];
  // One read may return less than the buffer holds, so only a count of 0 means the end. A read
  // interrupted by a signal is simply repeated.
  while (true) {
    const ssize_t n = ::read(f.fd(), buf, sizeof buf);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      problem = path + ": " + std::strerror(errno);
      return Read::kFailed;
    }
    out.append(buf, static_cast<size_t>(n));
  }
  return Read::kOk;
}

// Digits into a number that stops growing at a very large value.
bool parse_number(std::string_view s, size_t& i, uint64_t& v) {
  const size_t start = i;
  v = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
    // Digits count only while v is below 2^40, so v stays under 10 * 2^40 and cannot overflow. The
    // remaining digits are still stepped over, so that the caller checks what follows the number.
    if (v < (uint64_t{1} << 40)) v = v * 10 + static_cast<uint64_t>(s[i] - '0');
    ++i;
  }
  // At least one digit is needed: an empty string, "-1" or " 5" fails.
  return i > start;
}

// Expects i to be at most s.size(), as parse_number() leaves it; substr() throws beyond that. A
// trailing blank or a second line feed is refused.
bool only_line_end(std::string_view s, size_t i) {
  const std::string_view rest = s.substr(i);
  return rest.empty() || rest == "\n" || rest == "\r\n";
}

}  // namespace

bool parse_cursor(std::string_view s, uint64_t& line, uint64_t& column) {
  size_t i = 0;
  if (!parse_number(s, i, line)) return false;
  if (i >= s.size() || (s[i] != ' ' && s[i] != '\t')) return false;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  if (!parse_number(s, i, column)) return false;
  return only_line_end(s, i) && line >= 1 && column >= 1;
}

bool parse_width(std::string_view s, unsigned& width) {
  size_t i = 0;
  uint64_t v = 0;
  // The range is checked on the 64-bit value, before the cast could cut it down. "80" passes; "9",
  // "1001" and "80 " do not, and width then keeps its value.
  if (!parse_number(s, i, v) || !only_line_end(s, i) || v < 10 || v > 1000) return false;
  width = static_cast<unsigned>(v);
  return true;
}

// Stops at the first problem, so on false out may be partly filled and is not to be used.
bool read_session_files(const std::string& dir, SessionFiles& out, std::string& problem) {
  struct stat st;
  if (dir.empty() || ::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    problem = "no such session directory: " + dir;
    return false;
  }
  out = SessionFiles{};
  switch (read_whole(dir + "/text", out.text, problem)) {
    case Read::kMissing:
      problem = "no text file in " + dir;
      return false;
    case Read::kFailed:
      return false;
    case Read::kOk:
      break;
  }
  // A last line without a line feed counts too: "a\nb" and "a\nb\n" both have 2 lines, and an
  // empty text has 0.
  size_t lines = 0;
  for (char c : out.text) lines += c == '\n';
  if (!out.text.empty() && out.text.back() != '\n') ++lines;
  if (lines > kMaxLines) {
    problem = "the text has more than 65535 lines";
    return false;
  }

  std::string s;
  switch (read_whole(dir + "/cursor", s, problem)) {
    case Read::kFailed:
      return false;
    case Read::kMissing:
      break;
    case Read::kOk:
      out.has_cursor = true;
      // The exact bytes are kept beside the parsed numbers, because finish_session() compares
      // bytes to decide whether to write the file.
      out.cursor_bytes = s;
      if (!parse_cursor(s, out.line, out.column)) {
        problem = "malformed cursor (want \"LINE COLUMN\"): " + dir + "/cursor";
        return false;
      }
  }
  // s may still hold the cursor's bytes; read_whole() empties it before it reads, and on kMissing
  // it is not looked at.
  switch (read_whole(dir + "/width", s, problem)) {
    case Read::kFailed:
      return false;
    case Read::kMissing:
      break;
    case Read::kOk:
      if (!parse_width(s, out.width)) {
        problem = "width must be a whole number from 10 to 1000: " + dir + "/width";
        return false;
      }
  }
  switch (read_whole(dir + "/input", out.input, problem)) {
    case Read::kFailed:
      return false;
    case Read::kMissing:
      break;
    case Read::kOk:
      // An empty input file counts as well: its presence, not its content, makes the run scripted.
      out.has_input = true;
  }
  return true;
}

bool replace_file(const std::string& dir, const std::string& name, std::string_view bytes, std::string& problem) {
  const std::string final_path = dir + "/" + name;
  // No sync: the session is the editor's channel, not the user's store.
  // Putting it in place whole keeps a crash of this run from leaving a
  // torn file.
  platform::files::Beside out;
  int err = out.create(final_path, {.sync = platform::files::Sync::kNo, .keep_mode = true, .new_mode = 0644});
  // Each step runs only if the one before it succeeded, so err is the first failure, and the new
  // file takes the name only after all the bytes are written.
  if (err == 0) err = platform::files::write_whole(out.fd(), bytes.data(), bytes.size());
  if (err == 0) err = out.commit();
  if (err != 0) {
    problem = "cannot write " + final_path + ": " + std::strerror(err);
    return false;
  }
  return true;
}

namespace {

// Creates dir/name, which must not exist yet, holding bytes.
bool write_new_file(const std::string& dir, const char* name, std::string_view bytes, std::string& problem) {
  const std::string path = dir + "/" + name;
  // With O_EXCL the open fails if the name exists in any form, a symbolic link included, so
  // nothing is overwritten. Mode 0600 lets only the owner read the text.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  const int err = fd < 0 ? errno : platform::files::write_whole(fd, bytes.data(), bytes.size());
  // The file is closed even after a failed write, so the descriptor is not leaked. A close can
  // itself report a write error, which counts as a failure too; the earlier error is the one
  // reported.
  const int close_err = fd >= 0 && ::close(fd) != 0 ? errno : 0;
  if (err != 0 || close_err != 0) problem = "cannot write " + path + ": " + std::strerror(err != 0 ? err : close_err);
  return err == 0 && close_err == 0;
}

}  // namespace

bool create_session(const std::string& parent, const SessionHandOver& hand_over, std::string& dir,
                    std::string& problem) {
  std::string templ = parent + "/mirka-session.XXXXXX";
  // mkdtemp() replaces the X letters inside templ and makes the directory for its owner only; dir
  // is set once that has worked.
  if (!::mkdtemp(templ.data())) {
    problem = "cannot make a session directory in " + parent + ": " + std::strerror(errno);
    return false;
  }
  dir = templ;
  const std::string cursor = std::to_string(hand_over.line) + " " + std::to_string(hand_over.column) + "\n";
  const std::string width = std::to_string(hand_over.width) + "\n";
  if (write_new_file(dir, "text", hand_over.text, problem) && write_new_file(dir, "cursor", cursor, problem) &&
      write_new_file(dir, "width", width, problem))
    return true;
  // The chain above stops at the first file that fails; the files made before it are removed here
  // with the directory.
  remove_session(dir);
  return false;
}

// Each file is read into locals first, so a failure leaves back alone. Line and column change
// together or not at all.
void read_session_back(const std::string& dir, SessionHandOver& back) {
  std::string s, problem;
  if (read_whole(dir + "/text", s, problem) == Read::kOk) back.text = std::move(s);
  uint64_t line = 0, column = 0;
  if (read_whole(dir + "/cursor", s, problem) == Read::kOk && parse_cursor(s, line, column)) {
    back.line = line;
    back.column = column;
  }
}

// Works on one level only: unlink() does not remove a subdirectory, and rmdir() leaves a directory
// that is not empty in place.
void remove_session(const std::string& dir) {
  if (DIR* d = ::opendir(dir.c_str())) {
    while (const dirent* e = ::readdir(d)) {
      const std::string name = e->d_name;
      if (name != "." && name != "..") ::unlink((dir + "/" + name).c_str());
    }
    ::closedir(d);
  }
  ::rmdir(dir.c_str());
}

}  // namespace platform::editor
