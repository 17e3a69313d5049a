/*
 * Plays the editor behind the int 21h interrupt and gives each fuzz process its own scratch files.
 * host() installs answer() once and empties the single g_host; a target may then fill in its line
 * or structures, and later interrupts read them through answer(), which replies by changing the
 * caller's registers in place. The file helpers rest on scratch(), whose first call also moves the
 * current directory.
 */
#include "tests/fuzz/fuzz_host.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/dos/far_ptr.h"
#include "platform/dos/int21.h"

namespace fuzz {

namespace {

MiniHost g_host;

void answer(platform::dos::REGS& r, platform::dos::SREGS& s) {
  if (r.ax != 0x20CA) return;
  switch (r.bx) {
    case 0x0000:  // presence
      if (r.cx == 0x454C) {
        r.ax = 0x454C;
        r.bx = 0x0102;
      }
      break;
    case 0x1004:  // message
      ++g_host.messages;
      break;
    case 0x1104:  // yes/no: no
      r.bx = 0;
      break;
    case 0x0704:  // line input: cancelled
      r.dx = 0xFFFF;
      break;
    case 0x1504:  // menu: cancelled
      r.cx = 1;
      r.bx = 0;
      break;
    case 0x0201:  // the editor's structures
      if (r.dx == 0x4345 || r.dx == 0x4342) {
        const void* p =
            r.dx == 0x4345 ? static_cast<const void*>(&g_host.edit_info) : static_cast<const void*>(&g_host.block_info);
        // The reply is an address in es:bx, not a copy, so it must point into g_host, which
        // outlives the call.
        const platform::dos::FarPtr fp = platform::dos::to_far(p);
        s.es = fp.seg;
        r.bx = fp.off;
      }
      break;
    case 0x1D04: {  // a line of the text, as a careless host might give it
      char* buf = static_cast<char*>(platform::dos::from_far(s.es, r.dx));
      const std::string& line = g_host.line;
      // 1600 bytes or more fill the buffer with no NUL; 1599 bytes plus the NUL also come to
      // exactly 1600.
      if (line.size() >= 1600) {
        std::memcpy(buf, line.data(), 1600);
      } else {
        std::memcpy(buf, line.c_str(), line.size() + 1);
      }
      break;
    }
    default:
      break;
  }
}

}  // namespace

MiniHost& host() {
  static const bool installed = [] {
    platform::dos::set_int21_handler(&answer);
    return true;
  }();
  (void)installed;
  g_host.line.clear();
  g_host.edit_info = {};
  g_host.block_info = {};
  g_host.messages = 0;
  return g_host;
}

const std::string& scratch() {
  static const std::string dir = [] {
    const char* base = std::getenv("TMPDIR");
    std::string root = base ? base : (access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp");
    std::string d = root + "/mirka-fuzz-" + std::to_string(getpid());
    mkdir(d.c_str(), 0700);
    if (chdir(d.c_str()) != 0) std::abort();
    // Kept apart from d: the handler runs after statics are destroyed.
    static char gone[256];
    std::snprintf(gone, sizeof gone, "%s", d.c_str());
    // The error_code overload keeps a failed removal from throwing during exit.
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(gone, ec);
    });
    return d;
  }();
  return dir;
}

std::string scratch_file(const char* name) { return scratch() + "/" + name; }

void write_file(const std::string& path, std::string_view bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  // An empty view may hold a null pointer, so fwrite is skipped; "wb" has already left an empty
  // file.
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
  std::fclose(f);
}

void set_time(const std::string& path, long t) {
  const struct timespec ts[2] = {{t, 0}, {t, 0}};
  utimensat(AT_FDCWD, path.c_str(), ts, 0);
}

}  // namespace fuzz
