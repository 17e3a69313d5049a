// mirka lsp: any bytes after an initialize and an open document, as the
// client's stream. Every message ends in an answer or nothing, never in a
// crash or a wait.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string>

#include "addin/lsp_command.h"
#include "addin/state/run.h"
#include "tests/fuzz/fuzz_host.h"

namespace {

// The length counts the body's bytes, without the header: a body of "{}" gives "Content-Length:
// 2", a blank line, then "{}".
std::string frame(const std::string& body) {
  return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

std::string no_message() { return {}; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::host();
  static const bool files = [] {
    fuzz::write_file(fuzz::scratch_file("MIRKA.CFG"), "Dic_1=en\r\nDic_5=ja\r\nSyn=r\r\nPart=1\r\nLongest=1\r\n");
    fuzz::write_file(fuzz::scratch_file("en.dic"), "run v \x91\x96\x82\xe9\r\ndog n \x8c\xa2\r\nlook+up x\r\n");
    fuzz::write_file(fuzz::scratch_file("ja.dic"), "\x8e\xab\x8f\x91 dictionary\r\n");
    fuzz::write_file(fuzz::scratch_file("r.syn"), "s\tv\ts\t_\t(3sg)\tv\r\n");
    return true;
  }();
  (void)files;
  // Both opening messages are complete frames, so the fuzzer's bytes begin on a message boundary.
  // They get no frame here and must bring their own headers to form a message.
  const std::string stream =
      frame(R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"capabilities":{}}})") +
      frame(
          R"({"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":{"uri":"file:///a","version":1,"text":"The dog runs.\n\u8f9e\u66f8 look up \ud83d\ude00 x\n"}}})") +
      std::string(reinterpret_cast<const char*>(data), size);
  // A memory file already holds the whole stream, so reading past its end gives end of file, where
  // an open pipe could block.
  const int in = memfd_create("lsp-fuzz", 0);
  const int out = open("/dev/null", O_WRONLY);
  if (in < 0 || out < 0) __builtin_trap();
  if (write(in, stream.data(), stream.size()) != static_cast<ssize_t>(stream.size())) __builtin_trap();
  // Writing left the offset at the end; without this rewind serve() would read nothing.
  lseek(in, 0, SEEK_SET);
  static addin::Run r;
  addin::lsp::serve(r, in, out, addin::lsp::ServerHost{no_message});
  // Both descriptors are opened anew for each input, so leaving them open would use up the
  // process's limit.
  close(in);
  close(out);
  return 0;
}
