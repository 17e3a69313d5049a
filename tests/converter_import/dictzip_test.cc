// dictzip files: the chunks inflated on their own and in parallel, and every
// table that does not fit its data left to the plain gzip reader.
#include "converter/import/dictzip.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "converter/import/source_file.h"
#include "tests/converter_import/import_fixture.h"

namespace import_test {
namespace {

using testing::HasSubstr;
using testing_support::ScratchDir;

std::string le16(std::size_t v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF)}; }
std::string le32(std::uint32_t v) { return le16(v & 0xFFFF) + le16(v >> 16); }

// A dictzip file as the dictzip tool lays it out: each piece deflated and
// flushed in full, the stream's end after the last chunk. pieces gives the
// length of each chunk's data; the table names chunk_len for all of them.
std::string dictzip(const std::string& data, std::size_t chunk_len, std::vector<std::size_t> pieces = {}) {
  if (pieces.empty())
    for (std::size_t at = 0; at < data.size(); at += chunk_len) pieces.push_back(std::min(chunk_len, data.size() - at));
  z_stream z{};
  EXPECT_EQ(Z_OK, deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY));
  std::string body, sizes;
  std::size_t at = 0;
  for (std::size_t k = 0; k <= pieces.size(); ++k) {
    const bool end = k == pieces.size();
    const std::size_t n = end ? 0 : pieces[k];
    std::string out(n + 1024, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data() + at));
    z.avail_in = static_cast<uInt>(n);
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_NE(Z_STREAM_ERROR, deflate(&z, end ? Z_FINISH : Z_FULL_FLUSH));
    out.resize(out.size() - z.avail_out);
    if (!end) sizes += le16(out.size());
    body += out;
    at += n;
  }
  deflateEnd(&z);
  const std::string ra = le16(1) + le16(chunk_len) + le16(pieces.size()) + sizes;
  const std::string extra = "RA" + le16(ra.size()) + ra;
  const auto crc =
      static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
  return std::string("\x1F\x8B\x08\x0C", 4) + le32(0) + "\x02\x03" + le16(extra.size()) + extra + "x.dict" +
         std::string(1, '\0') + body + le32(crc) + le32(static_cast<std::uint32_t>(data.size()));
}

std::string sample_text() {
  std::string s;
  for (int k = 0; k < 400; ++k) s += "meaning " + std::to_string(k * 7919 % 1000) + " of the word\n";
  return s;
}

constexpr std::size_t kChunk = 700;

importer::DataFile wanting_all() {
  importer::DataFile d;
  d.held = {{0, UINT64_MAX, 0}};
  return d;
}
// Where the table starts: header (10), XLEN (2), "RA" and its length (4).
constexpr std::size_t kTable = 16;

TEST(Dictzip, ChunksInflatedInParallelGiveTheData) {
  const std::string text = sample_text();
  const std::string dz = dictzip(text, kChunk);
  ASSERT_GT(text.size() / kChunk, 8u);  // several chunks for each thread
  importer::DataFile all = wanting_all();
  ASSERT_TRUE(importer::inflate_dictzip(dz, all));
  EXPECT_EQ(text, all.kept.view());
  // zlib reads the same file as one stream: it is a gzip file.
  ScratchDir d;
  d.write("x.dz", dz);
  std::string error;
  importer::SourceBytes out;
  ASSERT_TRUE(importer::read_whole(d.file("x.dz"), out, error)) << error;
  EXPECT_EQ(text, out.view());
}

// Each damaged file is refused by the chunk reader; read_whole then reads
// it as a stream, which gives the data where only the table is wrong and a
// message where the data itself is.
TEST(Dictzip, ATableThatDoesNotFitIsLeftToTheStream) {
  const std::string text = sample_text();
  const std::string good = dictzip(text, kChunk);
  auto patch = [](std::string s, std::size_t at, const std::string& bytes) {
    return s.replace(at, bytes.size(), bytes);
  };
  const std::size_t chunks = (text.size() + kChunk - 1) / kChunk;
  const std::size_t size0 = static_cast<unsigned char>(good[kTable + 6]) | static_cast<unsigned char>(good[kTable + 7])
                                                                               << 8;
  // The first chunk's data cut in two and the rest joined as the second
  // chunk: its pieces inflate to the wrong lengths.
  std::vector<std::size_t> uneven(chunks, kChunk);
  uneven[0] = kChunk - 100;
  uneven[1] = kChunk + 100;
  uneven.back() = text.size() - (chunks - 1) * kChunk;
  struct Case {
    const char* what;
    std::string file;
    bool data_intact;
  } cases[] = {
      {"a chunk size moved to the next chunk",
       patch(patch(good, kTable + 6, le16(size0 - 3)), kTable + 8,
             le16((static_cast<unsigned char>(good[kTable + 8]) | static_cast<unsigned char>(good[kTable + 9]) << 8) +
                  3)),
       true},
      {"a chunk size of 0", patch(good, kTable + 6, le16(0)), true},
      {"more chunks counted than sized", patch(good, kTable + 4, le16(chunks + 1)), true},
      {"a chunk length too short for the size", patch(good, kTable + 2, le16(kChunk / 2)), true},
      {"version 2", patch(good, kTable, le16(2)), true},
      {"chunks that inflate to other lengths than the table's", dictzip(text, kChunk, uneven), true},
      {"data past the last chunk", good.substr(0, good.size() - 8) + "\x03" + good.substr(good.size() - 8), false},
      {"the trailer's check sum", patch(good, good.size() - 8, le32(0x12345678)), false},
      {"a byte of the data", patch(good, good.size() - 300, "\xFF"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    importer::DataFile all = wanting_all();
    EXPECT_FALSE(importer::inflate_dictzip(c.file, all));
    EXPECT_EQ(0u, all.kept.size);
    importer::SourceBytes out;
    ScratchDir d;
    d.write("x.dz", c.file);
    std::string error;
    const bool read = importer::read_whole(d.file("x.dz"), out, error);
    EXPECT_EQ(c.data_intact, read) << error;
    if (read)
      EXPECT_EQ(text, out.view());
    else
      EXPECT_THAT(error, HasSubstr("x.dz"));
  }
  // Any bit of the first chunk's end flipped: whatever the chunks give, the
  // stream gives too (a chunk that ends inside a block would not).
  const std::size_t end0 = good.find("x.dict") + 7 + size0;
  for (std::size_t at = end0 - 6; at < end0; ++at) {
    for (int bit = 0; bit < 8; ++bit) {
      std::string file = good;
      file[at] = static_cast<char>(file[at] ^ (1 << bit));
      importer::DataFile out = wanting_all();
      std::string stream(text.size() + 1, '\0');
      if (!importer::inflate_dictzip(file, out)) continue;
      z_stream z{};
      ASSERT_EQ(Z_OK, inflateInit2(&z, 16 + MAX_WBITS));
      z.next_in = reinterpret_cast<Bytef*>(file.data());
      z.avail_in = static_cast<uInt>(file.size());
      z.next_out = reinterpret_cast<Bytef*>(stream.data());
      z.avail_out = static_cast<uInt>(stream.size());
      EXPECT_EQ(Z_STREAM_END, inflate(&z, Z_FINISH)) << at << " " << bit;
      stream.resize(stream.size() - z.avail_out);
      inflateEnd(&z);
      EXPECT_EQ(stream, out.kept.view()) << at << " " << bit;
    }
  }
  // Cut at any length, it is refused without a fault.
  for (std::size_t n = 0; n < good.size(); ++n) {
    importer::DataFile out = wanting_all();
    ASSERT_FALSE(importer::inflate_dictzip(std::string_view(good).substr(0, n), out)) << n;
  }
}

TEST(ImportStardict, ADictzipDictionaryGivesWhatItsPlainDataGives) {
  std::vector<StarEntry> entries;
  for (int k = 0; k < 300; ++k)
    entries.push_back(
        {"word" + std::to_string(k), "<b>meaning</b> " + std::to_string(k) + "<br>訳" + std::to_string(k % 17)});
  ScratchDir plain, dz;
  write_stardict(plain, "dic", entries, "h", 4);
  write_stardict(dz, "dic", entries, "h", 4);
  const std::string data = dz.read("dic.dict");
  ASSERT_EQ(0, std::remove(dz.file("dic.dict").c_str()));
  dz.write("dic.dict.dz", dictzip(data, 512));
  const Imported a = run_import(plain, {"dic.ifo"});
  const Imported b = run_import(dz, {"dic.ifo"});
  ASSERT_EQ(0, b.status) << b.err;
  EXPECT_EQ(300u, static_cast<std::size_t>(std::count(b.dic.begin(), b.dic.end(), '\n')));
  EXPECT_EQ(a.dic, b.dic);
}

}  // namespace
}  // namespace import_test
