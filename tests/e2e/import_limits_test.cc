// lexmap import keeps to what mirka indexes and to work and memory bounded
// by what it writes, however large the files its sources name.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/scratch.h"
#include "tests/support/session_run.h"

namespace {

using testing::HasSubstr;
using testing_support::bin_path;
using testing_support::read_file;
using testing_support::ScratchDir;

struct Ran {
  int status = -1;
  std::string out, err;
};

Ran run(const ScratchDir& dir, const std::string& command) {
  const std::string cmd = "cd '" + dir.path() + "' && " + command + " </dev/null >out 2>err";
  const int st = std::system(cmd.c_str());
  Ran r;
  r.status = st != -1 && WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  r.out = read_file(dir.file("out"));
  r.err = read_file(dir.file("err"));
  return r;
}

std::string word(long k) {
  std::string w = "w";
  w += std::to_string(k);
  return w;
}

// mirka counts the line ends and one more read, and indexes a count below
// 500,000: 499,998 lines are the most an import writes.
TEST(ImportLimits, TheLargestImportIsIndexedAndOneMoreIsRefused) {
  constexpr long kMost = 499998;
  ScratchDir dir;
  std::string tsv;
  for (long k = 1; k <= kMost + 1; ++k) tsv += word(k) + "\tx\n";
  dir.write("all.tsv", tsv);
  dir.write("most.tsv", tsv.substr(0, tsv.size() - (word(kMost + 1) + "\tx\n").size()));
  dir.write("MIRKA.CFG", "Dic_1=d\r\nDic_2=e\r\nDic_3=f\r\nSyn=r\r\n");
  dir.write("r.syn", "");
  const std::string lexmap = bin_path("lexmap") + " import ";
  const std::string lookup = bin_path("mirka") + " lookup ";

  Ran r = run(dir, lexmap + "most.tsv d.dic");
  ASSERT_EQ(0, r.status) << r.err;
  EXPECT_THAT(r.err, HasSubstr(": 499998 lines written from 499998 records\n"));
  EXPECT_THAT(r.err, HasSubstr("  0 records refused\n"));
  r = run(dir, lookup + "w1 " + word(kMost));
  EXPECT_EQ(0, r.status) << r.err;
  EXPECT_EQ("w1\tw1\t\td\t\tx\n" + word(kMost) + "\t" + word(kMost) + "\t\td\t\tx\n", r.out);

  // One line more, and mirka indexes nothing.
  dir.write("f.dic", read_file(dir.file("d.dic")) + "w0 x\r\n");
  r = run(dir, lookup + "--dict f w1");
  EXPECT_NE(0, r.status);
  EXPECT_THAT(r.err, HasSubstr("Filesize is too big!"));

  r = run(dir, lexmap + "all.tsv e.dic");
  ASSERT_EQ(0, r.status) << r.err;
  EXPECT_THAT(r.err, HasSubstr(": 499998 lines written from 499999 records\n"));
  EXPECT_THAT(r.err, HasSubstr("  refused: 1 dictionary full (mirka indexes at most 499,998 lines)\n"
                               "      all.tsv:499999: w499999\n"));
  r = run(dir, lookup + "--dict e " + word(kMost));
  EXPECT_EQ(0, r.status) << r.err;
}

// Peak memory is measured only where the allocator is the plain one.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kMeasured = false;
#else
constexpr bool kMeasured = true;
#endif

struct Measured {
  int status = -1;
  std::string err;
  long peak_kb = 0;  // largest resident size
};

// lexmap import ARGS run in dir, its peak memory taken from the kernel.
Measured import_measured(const ScratchDir& dir, const std::vector<std::string>& args) {
  const std::string lexmap = bin_path("lexmap");
  std::vector<std::string> full = {lexmap, "import"};
  full.insert(full.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : full) argv.push_back(a.data());
  argv.push_back(nullptr);
  const std::string err_path = dir.file("err");
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(dir.path().c_str()) != 0) _exit(126);
    const int null = ::open("/dev/null", O_RDWR);
    const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (null < 0 || err < 0) _exit(126);
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::dup2(err, 2);
    ::execv(lexmap.c_str(), argv.data());
    _exit(127);
  }
  Measured m;
  int st = 0;
  struct rusage ru {};
  if (pid > 0 && ::wait4(pid, &st, 0, &ru) == pid && WIFEXITED(st)) m.status = WEXITSTATUS(st);
  m.peak_kb = ru.ru_maxrss;
  m.err = read_file(err_path);
  return m;
}

std::string be32(std::uint32_t v) {
  std::string s;
  for (int k = 3; k >= 0; --k) s += static_cast<char>((v >> (8 * k)) & 0xFF);
  return s;
}

std::string b64(std::uint64_t v) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string s;
  do {
    s.insert(s.begin(), kDigits[v % 64]);
    v /= 64;
  } while (v);
  return s;
}

// n items "item000000" ... a line each.
std::string items(std::size_t n) {
  std::string s;
  char buf[32];
  for (std::size_t k = 0; k < n; ++k) {
    std::snprintf(buf, sizeof buf, "item%06zu\n", k);
    s += buf;
  }
  return s;
}

// What a record of items(n) becomes, for n of 40 or more: its first 40.
std::string forty_items(const std::string& head) {
  std::string s = head + " ";
  char buf[32];
  for (int k = 0; k < 40; ++k) {
    std::snprintf(buf, sizeof buf, "%sitem%06d", k ? "," : "", k);
    s += buf;
  }
  return s + "\r\n";
}

struct Named {
  std::string word;
  std::uint64_t at, len;
};

void write_stardict(const ScratchDir& dir, const std::vector<Named>& entries) {
  std::string idx;
  for (const Named& e : entries)
    idx += e.word + std::string(1, '\0') + be32(static_cast<std::uint32_t>(e.at)) +
           be32(static_cast<std::uint32_t>(e.len));
  dir.write("s.ifo", "StarDict's dict ifo file\nversion=2.4.2\nbookname=t\nwordcount=" +
                         std::to_string(entries.size()) + "\nsametypesequence=m\n");
  dir.write("s.idx", idx);
}

void write_dictd_index(const ScratchDir& dir, const std::vector<Named>& entries) {
  std::string index;
  for (const Named& e : entries) index += e.word + "\t" + b64(e.at) + "\t" + b64(e.len) + "\n";
  dir.write("d.index", index);
}

// Entries that each name most of a large data file: each meaning is read
// only as far as a few lines could use, one past the record limit is
// refused, and neither the work nor the memory grows with what they name
// (before, each entry copied and split all it named: gigabytes here).
TEST(ImportLimits, EntriesNamingAWholeLargeFileAreReadOnlyAsFarAsALineUses) {
  constexpr long kEntries = 3000;
  const std::string data = items(110000);  // 1.2 MB
  std::vector<Named> entries;
  for (long k = 1; k <= kEntries; ++k) entries.push_back({word(k), 0, 1000000});
  entries.push_back({"huge", 0, data.size()});
  for (const char* format : {"stardict", "dictd"}) {
    SCOPED_TRACE(format);
    ScratchDir dir;
    const bool stardict = std::string(format) == "stardict";
    if (stardict) {
      write_stardict(dir, entries);
      dir.write("s.dict", data);
    } else {
      write_dictd_index(dir, entries);
      dir.write("d.dict", data);
    }
    const Measured m = import_measured(dir, {stardict ? "s.ifo" : "d.index", "out.dic"});
    ASSERT_EQ(0, m.status) << m.err;
    EXPECT_THAT(m.err, HasSubstr(": 3000 lines written from 3001 records\n"));
    EXPECT_THAT(m.err, HasSubstr("  refused: 1 record of more than 1 MB in the source (a line holds 1,599 bytes)\n"));
    EXPECT_THAT(m.err, HasSubstr("  3000 meanings read only as far as their first 6,396 bytes"));
    const std::string dic = read_file(dir.file("out.dic"));
    EXPECT_EQ(forty_items("w1"), dic.substr(0, dic.find('\n') + 1));
    if (kMeasured) {
      EXPECT_LT(m.peak_kb, 64 * 1024);
    }
  }
}

// A plain gzip data file (no table of chunks) that inflates to 128 MB is
// streamed: only what the entries name is kept.
TEST(ImportLimits, APlainGzipDataFileIsStreamedNotHeldWhole) {
  ScratchDir dir;
  std::vector<Named> entries;
  for (long k = 1; k <= 100; ++k) entries.push_back({word(k), static_cast<std::uint64_t>(k) * 990000, 11});
  write_stardict(dir, entries);
  gzFile f = gzopen(dir.file("s.dict.dz").c_str(), "wb1");
  ASSERT_NE(nullptr, f);
  const std::string block = items(100000);  // 1.1 MB, 116 times
  for (int k = 0; k < 116; ++k) ASSERT_EQ(static_cast<int>(block.size()), gzwrite(f, block.data(), block.size()));
  ASSERT_EQ(Z_OK, gzclose(f));
  const Measured m = import_measured(dir, {"s.ifo", "out.dic"});
  ASSERT_EQ(0, m.status) << m.err;
  EXPECT_THAT(m.err, HasSubstr(": 100 lines written from 100 records\n"));
  const std::string dic = read_file(dir.file("out.dic"));
  // Byte 990,000 is where item 090000 begins.
  EXPECT_EQ("w1 item090000\r\n", dic.substr(0, dic.find('\n') + 1));
  if (kMeasured) {
    EXPECT_LT(m.peak_kb, 48 * 1024);
  }
}

// A tsv line of millions of items is refused without being held, one of
// 20,000 is read as far as a line uses, and the lines around them stay.
TEST(ImportLimits, AHugeTsvLineIsRefusedAndALongOneCut) {
  ScratchDir dir;
  std::string big = "big\t";
  for (int k = 0; k < 1000000; ++k) big += "aaaaaaaa,";
  std::string tsv = "one\tx\n" + big + "\nlong\t";
  const std::string list = items(20000);
  for (const char c : list) tsv += c == '\n' ? ',' : c;
  tsv += "\ntwo\ty\n";
  dir.write("t.tsv", tsv);
  const Measured m = import_measured(dir, {"t.tsv", "out.dic"});
  ASSERT_EQ(0, m.status) << m.err;
  EXPECT_THAT(m.err, HasSubstr(": 3 lines written from 4 records\n"));
  EXPECT_THAT(m.err, HasSubstr("  refused: 1 record of more than 1 MB in the source (a line holds 1,599 bytes)\n"
                               "      t.tsv:2: big\n"));
  EXPECT_THAT(m.err, HasSubstr("  1 meanings read only as far as their first 6,396 bytes"));
  EXPECT_EQ("one x\r\n" + forty_items("long") + "two y\r\n", read_file(dir.file("out.dic")));
  if (kMeasured) {
    EXPECT_LT(m.peak_kb, 32 * 1024);
  }
}

}  // namespace
