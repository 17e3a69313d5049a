// What an import refuses, cuts and reports, and inputs cut short or built
// to mislead: each gives a message, never a crash.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "converter/import/formats.h"
#include "tests/converter_import/import_fixture.h"
#include "tests/support/session_run.h"

namespace import_test {
namespace {

using testing::HasSubstr;
using testing_support::ScratchDir;

TEST(ImportRefusals, EachKindIsCountedWithItsLineAndSkipped) {
  ScratchDir d;
  d.write("w.tsv",
          "café\tカフェ\n"                       // 1: no Shift-JIS form
              + std::string(240, 'a') + "\tx\n"  // 2: too long
              + std::string(239, 'b') +
              "\tlongest\n"                   // 3: the longest headword taken
              "\tnothing\n"                   // 4: empty headword
              "word\t<br>\n"                  // 5: empty meaning
              "a.m.\t午前\n"                  // 6: the capture stops at '.'
              "and/or\tまたは\n"              // 7: ... and at '/'
              "no tab\x1b[2J here\n"          // 8: not the format
              "ok\tcafé \x1b[2J<br>fine\n");  // 9: the item with é dropped, never "?"
  const Imported r = run_import(d, {"w.tsv"});
  EXPECT_EQ(0, r.status);
  EXPECT_EQ(dic_lines({std::string(239, 'b') + " longest", "ok fine"}), r.dic);
  EXPECT_THAT(r.err, HasSubstr("7 records refused"));
  EXPECT_THAT(r.err, HasSubstr("refused: 1 headword holds a character Shift-JIS cannot hold\n      "));
  EXPECT_THAT(r.err, HasSubstr("w.tsv:1: café\n"));
  EXPECT_THAT(r.err, HasSubstr("refused: 1 headword of 240 bytes or more\n"));
  EXPECT_THAT(r.err, HasSubstr("w.tsv:2: aaaa"));
  EXPECT_THAT(r.err, HasSubstr("refused: 1 empty headword\n"));
  EXPECT_THAT(r.err, HasSubstr("w.tsv:4: \n"));
  EXPECT_THAT(r.err, HasSubstr("refused: 1 empty meaning\n"));
  EXPECT_THAT(r.err, HasSubstr("w.tsv:5: word\n"));
  EXPECT_THAT(r.err, HasSubstr("refused: 2 headword holds a character the add-in's word capture stops at"));
  EXPECT_THAT(r.err, HasSubstr("w.tsv:6: a.m.\n"));
  EXPECT_THAT(r.err, HasSubstr("w.tsv:7: and/or\n"));
  EXPECT_THAT(r.err, HasSubstr("refused: 1 record not in the format\n"));
  EXPECT_THAT(r.err, HasSubstr("w.tsv:8: no tab\\x1b[2J here\n"));
  EXPECT_THAT(r.err, HasSubstr("1 meaning items dropped: a pronunciation, or a character Shift-JIS cannot hold"));
  // No byte of the source reaches the terminal as a control sequence.
  EXPECT_EQ(std::string::npos, r.err.find('\x1b'));
}

// Full-width punctuation inside a headword ends a word for mirka's capture,
// so such a headword is refused and counted; every one written is found.
TEST(ImportRefusals, HeadwordsTheCaptureWouldCutAreRefusedAndTheRestFound) {
  ScratchDir d;
  d.write("w.tsv",
          "辞書、単語\tx\n"
          "東京・大阪\ty\n"
          "株式（有）\tz\n"
          "単語\tword\n"
          "ワン\tone\n");
  d.write("e.utf8",
          "　？？？ /EDICT header/\n"
          "東京・大阪 [とうきょう・おおさか] /(n) Tokyo and Osaka/\n"
          "読み、書き [よみかき] /(n) reading and writing/\n"
          "（株） [かぶ] /(n) company/\n"
          "辞書 [じしょ] /(n) dictionary/\n");
  struct Case {
    std::string dest;
    std::vector<std::string> args;
    std::vector<std::string> written, refused;  // headwords; refused as "file:line: word"
  } cases[] = {
      {"t.dic",
       {"tsv", "w.tsv"},
       {"単語", "ワン"},
       {"w.tsv:1: 辞書、単語", "w.tsv:2: 東京・大阪", "w.tsv:3: 株式（有）"}},
      {"e.dic",
       {"edict", "e.utf8"},
       {"よみかき", "かぶ", "辞書", "じしょ"},
       {"e.utf8:2: 東京・大阪", "e.utf8:2: とうきょう・おおさか", "e.utf8:3: 読み、書き", "e.utf8:4: （株）"}},
  };
  for (const Case& c : cases) {
    const Imported r = run_import(d, c.args, c.dest);
    ASSERT_EQ(0, r.status) << r.err;
    std::string heads, words;
    for (std::size_t p = 0; p < r.dic.size();) {
      const std::size_t e = r.dic.find("\r\n", p);
      heads += testing_support::utf8(r.dic.substr(p, r.dic.find(' ', p) - p)) + "\n";
      p = e + 2;
    }
    for (const std::string& w : c.written) words += w + "\n";
    EXPECT_EQ(words, heads) << c.args[1];
    EXPECT_THAT(r.err, HasSubstr("refused: " + std::to_string(c.refused.size()) +
                                 " headword holds a character the add-in's word capture stops at"));
    for (const std::string& at : c.refused) EXPECT_THAT(r.err, HasSubstr(d.file(at) + "\n"));

    // mirka lookup prints the word asked and the headword it found first.
    d.write("MIRKA.CFG", "Dic_5=" + c.dest.substr(0, 1) + "\r\n");
    std::string args;
    for (const std::string& w : c.written) args += " '" + w + "'";
    const int status = testing_support::run_in(d.path(), "LC_ALL=C.UTF-8 '" + testing_support::bin_path("mirka") +
                                                             "' lookup" + args + " </dev/null >found 2>&1");
    const std::string out = d.read("found");
    EXPECT_EQ(0, status) << out;
    std::string found;
    for (std::size_t p = 0; p < out.size(); p = out.find('\n', p) + 1) {
      const std::size_t hit = out.find('\t', p) + 1;
      found += out.substr(hit, out.find('\t', hit) - hit) + "\n";
    }
    EXPECT_EQ(words, found) << out;
  }
}

TEST(ImportRefusals, OnlyTheFirstFiveExamplesAreShown) {
  ScratchDir d;
  std::string t;
  for (char k = '0'; k < '8'; ++k) t += std::string{'x', k, '.', '\t', 'y', '\n'};
  d.write("w.tsv", t);
  const Imported r = run_import(d, {"w.tsv"});
  EXPECT_THAT(r.err, HasSubstr("w.tsv:5: x4.\n"));
  EXPECT_EQ(std::string::npos, r.err.find("x5."));
  EXPECT_THAT(r.err, HasSubstr("refused: 8 headword"));
}

TEST(ImportLimits, LinesAreCutAtAnItemWithinTheAddinsLimits) {
  ScratchDir d;
  std::string t;
  // Each of the three headwords meets a different limit: "many" the 40 items of a line, "long" its
  // byte length, and "huge" the length of a single item.
  for (int k = 0; k < 45; ++k) t += "many\tm" + std::to_string(k) + "\n";
  std::string big(200, 'x');
  for (int k = 0; k < 10; ++k) t += "long\t" + std::string(1, static_cast<char>('a' + k)) + big + "\n";
  t += "huge\t" + std::string(300, 'h') + "\n";
  d.write("w.tsv", t);
  const Imported r = run_import(d, {"w.tsv"});
  ASSERT_EQ(0, r.status);
  std::vector<std::string> lines;
  // Splits the output at CR LF; e + 2 steps over the pair to the next line's start.
  for (std::size_t p = 0; p < r.dic.size();) {
    const std::size_t e = r.dic.find("\r\n", p);
    lines.push_back(r.dic.substr(p, e - p));
    p = e + 2;
  }
  ASSERT_EQ(3u, lines.size());
  std::string many = "many ";
  for (int k = 0; k < 40; ++k) many += (k ? ",m" : "m") + std::to_string(k);
  EXPECT_EQ(many, lines[0]);
  // 7 items of 201 bytes and their commas fit 1,599 bytes with "long " and CR LF.
  EXPECT_EQ(5u + 7 * 201 + 6, lines[1].size());
  // With 7 items the line is 5 + 1,407 + 6 = 1,418 bytes, or 1,420 with CR LF. An eighth item and
  // its comma would make 1,622, so the cut falls before it.
  EXPECT_LE(lines[1].size() + 2, 1599u);
  EXPECT_EQ("huge " + std::string(239, 'h'), lines[2]);
  // The 8 are 5 of the 45 items of "many" and 3 of the 10 items of "long". The shortened "huge"
  // item is counted separately, since it stays on its line.
  EXPECT_THAT(r.err, HasSubstr("8 meaning items left out to keep a line within 1,599 bytes and 40 items"));
  // A cut is reported by its line in the written dictionary, unlike a refusal, which names the
  // source line.
  EXPECT_THAT(r.err, HasSubstr("out.dic:1: many\n"));
  EXPECT_THAT(r.err, HasSubstr("1 meaning items longer than 239 bytes, shortened"));
}

// Enough lines for the reading and the writing to be shared out in pieces:
// the counts, the first five examples and their line numbers are those of
// one pass.
TEST(ImportLimits, ALargeDictionaryCountsItsCutsInLineOrder) {
  ScratchDir d;
  std::string t = "\xEF\xBB\xBF";  // a byte order mark, which the first line number counts past
  std::string want_dic;
  std::vector<int> cut_lines;
  std::vector<std::string> bad_lines;
  int line_no = 0;
  for (int k = 0; k < 20000; ++k) {
    if (k % 3001 == 1) {
      t += with_number("no tab ", k) + "\n";
      bad_lines.push_back(with_number("w.tsv:", ++line_no) + with_number(": no tab ", k) + "\n");
    }
    const std::string word = with_number("w", k);
    const int items = k % 2999 == 7 ? 43 : 1;
    std::string line = word;
    for (int i = 0; i < items; ++i) {
      t += word + "\tm" + std::to_string(i) + "\n";
      if (i < 40) line += (i ? ",m" : " m") + std::to_string(i);
    }
    t += word + "\tm0\n";  // a duplicate of its first item
    line_no += items + 1;
    want_dic += line + "\r\n";
    if (items > 40) cut_lines.push_back(k + 1);
  }
  d.write("w.tsv", t);
  const Imported r = run_import(d, {"w.tsv"});
  ASSERT_EQ(0, r.status) << r.err;
  EXPECT_EQ(want_dic, r.dic);
  EXPECT_THAT(r.err, HasSubstr(std::to_string(3 * cut_lines.size()) + " meaning items left out"));
  EXPECT_THAT(r.err, HasSubstr("20000 meaning items dropped as already on their line"));
  std::size_t at = 0;
  for (std::size_t k = 0; k < 5; ++k) {
    const std::string example =
        "out.dic:" + std::to_string(cut_lines[k]) + ": w" + std::to_string(cut_lines[k] - 1) + "\n";
    const std::size_t next = r.err.find(example, at);
    ASSERT_NE(std::string::npos, next) << example << r.err;
    at = next;
  }
  EXPECT_EQ(std::string::npos, r.err.find("out.dic:" + std::to_string(cut_lines[5]) + ":"));
  at = 0;
  for (std::size_t k = 0; k < 5; ++k) {
    const std::size_t next = r.err.find(bad_lines[k], at);
    ASSERT_NE(std::string::npos, next) << bad_lines[k] << r.err;
    at = next;
  }
}

// Every prefix of each fixture, through the parsers in memory.
TEST(ImportHostile, InputsCutAtEveryLengthGiveNoCrash) {
  importer::ImportRun run;
  run.source.name = "cut";
  importer::Entry e;
  const std::string edict = "走る;奔る [はしる;ソウ] /(v5r,vi) (1) to run/(2) to (go (far))/(P)/EntL1X/\n";
  const std::string tsv = "a b|c\tx<br>&#x5927;&amp;\\n<i y\n";
  for (std::size_t n = 0; n <= edict.size(); ++n) importer::parse_edict_line(run, edict.substr(0, n), 2, e);
  for (std::size_t n = 0; n <= tsv.size(); ++n) importer::parse_tsv_line(run, tsv.substr(0, n), 2, e);

  std::string index, dict;
  for (const char* text : {"run /r/ <v>\n1. 走る\nx\n 2.\n", "big <adj>\n大きい 2.\n"}) {
    index += std::string("w\t") + b64(dict.size()) + "\t" + b64(std::strlen(text)) + "\n";
    dict += text;
  }
  for (std::size_t n = 0; n <= index.size(); ++n) importer::parse_dictd(run, index.substr(0, n), dict);
  for (std::size_t n = 0; n <= dict.size(); ++n) importer::parse_dictd(run, index, dict.substr(0, n));

  for (int width : {4, 8}) {
    const std::string ifo =
        std::string("StarDict's dict ifo file\nwordcount=2\n") + (width == 8 ? "idxoffsetbits=64\n" : "");
    const std::string data = std::string("m犬") + '\0' + "h<b>猫</b>" + '\0' + "W" + be(3, 4) + "abc";
    const std::string idx =
        std::string("dog") + '\0' + be(0, width) + be(data.size(), 4) + "cat" + '\0' + be(2, width) + be(5, 4);
    std::string error;
    for (std::size_t n = 0; n <= idx.size(); ++n) importer::parse_stardict(run, ifo, idx.substr(0, n), data, error);
    for (std::size_t n = 0; n <= data.size(); ++n) importer::parse_stardict(run, ifo, idx, data.substr(0, n), error);
    for (std::size_t n = 0; n <= ifo.size(); ++n) importer::parse_stardict(run, ifo.substr(0, n), idx, data, error);
  }
  std::string out;
  EXPECT_TRUE(importer::write_dictionary(run.dict, run.report, "cut", [&](std::string_view b) {
    out += b;
    return true;
  }));
  EXPECT_GT(run.report.count(importer::Note::kBadRecord), 0u);
  EXPECT_GT(run.report.count(importer::Note::kOutOfRange), 0u);
}

TEST(ImportHostile, HugeCountsAndOffsetsPastTheEndAreReported) {
  ScratchDir d;
  // A .ifo that promises four billion words, an entry whose offset lies past
  // the end of the .dict, one whose size runs past it, and one cut short.
  d.write("s.ifo",
          "StarDict's dict ifo file\nwordcount=4294967295\nidxfilesize=99999999999\n"
          "sametypesequence=m\nidxoffsetbits=64\n");
  d.write("s.dict", "犬");
  d.write("s.idx", std::string("dog") + '\0' + be(0, 8) + be(3, 4) + "far" + '\0' + be(0xFFFFFFFFFFFFFF00u, 8) +
                       be(3, 4) + "long" + '\0' + be(1, 8) + be(0xFFFFFFFF, 4) + "cut" + '\0' + be(0, 6));
  Imported r = run_import(d, {"s.ifo"});
  EXPECT_EQ(0, r.status);
  EXPECT_EQ(dic_lines({"dog 犬"}), r.dic);
  EXPECT_THAT(r.err, HasSubstr("refused: 2 offset or size past the end of the data file"));
  EXPECT_THAT(r.err, HasSubstr("s.idx: entry 2: far"));
  EXPECT_THAT(r.err, HasSubstr("s.idx: entry 4 (the .idx file ends inside it): cut"));

  d.write("s.ifo", "StarDict's dict ifo file\nidxoffsetbits=16\n");
  r = run_import(d, {"s.ifo"});
  EXPECT_EQ(1, r.status);
  EXPECT_THAT(r.err, HasSubstr("idxoffsetbits=16, not 32 or 64"));
  d.write("s.ifo", "not a dictionary\n");
  r = run_import(d, {"s.ifo"});
  EXPECT_EQ(1, r.status);
  EXPECT_THAT(r.err, HasSubstr("is not a StarDict .ifo file"));

  // dictd: an offset past the end, a length past it, digits outside base 64.
  d.write("d.index", "dog\tA\tI\nfar\tBAAAAA\tB\nlong\tB\tBAAAAA\nbad\t*\tB\n");
  d.write("d.dict", "dog\n犬\n");
  r = run_import(d, {"d.index"});
  EXPECT_EQ(0, r.status);
  EXPECT_EQ(dic_lines({"dog 犬"}), r.dic);
  EXPECT_THAT(r.err, HasSubstr("refused: 2 offset or size past the end"));
  EXPECT_THAT(r.err, HasSubstr("d.index:4: bad\\x09*\\x09B"));
}

TEST(ImportCommand, HelpNamesEveryFormatAndOption) {
  std::FILE* out = std::tmpfile();
  // The arguments carry no program name, so --help is the first and the count is 1.
  const char* argv[] = {"--help"};
  EXPECT_EQ(0, importer::lexmap_import(1, argv, out, stderr));
  const std::string help = drain(out);
  for (const char* word : {"tsv ", "dictd ", "stardict ", "edict ", "--reverse", "DESTINATION", "Exit status"})
    EXPECT_THAT(help, HasSubstr(word));
}

TEST(ImportCommand, BadArgumentsAndSameFileAreRefusedWithoutWriting) {
  ScratchDir d;
  d.write("w.txt", "a\tb\n");
  d.write("w.tsv", "a\tb\n");
  d.write("out.dic", "old\r\n");
  struct Case {
    std::vector<std::string> args;
    std::string destination;
    const char* message;
  } cases[] = {
      {{"w.txt"}, "out.dic", "cannot tell the format of"},
      {{"--fast", "w.tsv"}, "out.dic", "unknown option --fast"},
      {{"w.tsv", "tsv"}, "out.dic", "expected [FORMAT] SOURCE"},
      {{"missing.tsv"}, "out.dic", "cannot open"},
      {{"w.tsv"}, "w.tsv", "is both a source and the destination"},
      {{"w.tsv"}, "no/such/dir.dic", "cannot write"},
  };
  for (const Case& c : cases) {
    const Imported r = run_import(d, c.args, c.destination);
    EXPECT_EQ(1, r.status) << c.message;
    EXPECT_THAT(r.err, HasSubstr(c.message));
  }
  // The old contents show that no failed case touched the destination. w.tsv is checked as well
  // because one case names it as its own destination.
  EXPECT_EQ("old\r\n", d.read("out.dic"));
  EXPECT_EQ("a\tb\n", d.read("w.tsv"));
  // The w.txt that was refused above for its unknown extension is accepted once the format is
  // named, and this time out.dic is replaced.
  EXPECT_EQ(0, run_import(d, {"tsv", "w.txt"}).status);
  EXPECT_EQ(dic_lines({"a b"}), d.read("out.dic"));
}

}  // namespace
}  // namespace import_test
