// One small fixture per source format: what each becomes as mirka lines,
// merged, with part codes where the source has parts of speech.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <iconv.h>

#include "tests/converter_import/import_fixture.h"

namespace import_test {
namespace {

using testing::HasSubstr;
using testing_support::ScratchDir;

TEST(ImportTsv, MergesHeadwordsSplitsItemsAndDropsMarkup) {
  ScratchDir d;
  d.write("words.tsv",
          "\xEF\xBB\xBF"
          "apple\t林檎<br>りんご\n"
          "look up\t調べる\\n見上げる\n"
          "apple\tりんご, アップル &amp; co\n"
          "big|large\t<b>大</b>きい;&#x5927;&lt;\r\n"
          "\n"
          "##name\tinformation of the file\n");
  const Imported r = run_import(d, {"words.tsv"});
  EXPECT_EQ(0, r.status) << r.err;
  EXPECT_EQ(
      // りんご, which both records of apple give, ranks first.
      dic_lines({"apple りんご,林檎,アップル & co", "look+up 調べる,見上げる", "big 大きい,大<", "large 大きい,大<"}),
      r.dic);
  EXPECT_THAT(r.err, HasSubstr("4 lines written from 4 records"));
  EXPECT_THAT(r.err, HasSubstr("1 records merged"));
  EXPECT_THAT(r.err, HasSubstr("1 meaning items dropped as already on their line"));
  EXPECT_THAT(r.err, HasSubstr("Part digit of 0"));
}

// An item may end at any byte of a long meaning, and a character may be
// cut or malformed anywhere: each item is found whole, and one with a
// byte that is no character is dropped, not written.
TEST(ImportTsv, ItemEndsAnywhereInALongMeaningAndMalformedCharactersDropTheirItem) {
  static const char* const kEnds[] = {",", ";", "\\n", "<br>", "<br />"};
  std::string tsv;
  std::vector<std::string> lines;
  for (int k = 0; k < 40; ++k) {
    const std::string word = with_number("w", k), run(static_cast<std::size_t>(k), 'x');
    const char* end = kEnds[k % 5];
    tsv += word + "\t" + run + end + "林檎 りんご" + end + run + "y\n";
    lines.push_back(word + " " + (k ? run + "," : "") + "林檎 りんご," + run + "y");
  }
  // A surrogate, an overlong form, a character cut at the item's end and
  // a stray continuation byte, beside good characters of two and three bytes.
  tsv += "bad\tあ,\xED\xA0\x80,\xE0\x80\x80x,い\xE3\x81,\x81う,§,犬\n";
  lines.push_back("bad あ,§,犬");
  ScratchDir d;
  d.write("long.tsv", tsv);
  const Imported r = run_import(d, {"long.tsv"});
  EXPECT_EQ(0, r.status) << r.err;
  EXPECT_EQ(dic_lines(lines), r.dic);
  EXPECT_THAT(r.err, HasSubstr("4 meaning items dropped"));
}

// Each row is an index headword and its entry text. A text must fit in 120 bytes with its closing
// NUL or the array does not compile; a kanji or kana takes 3 of them in UTF-8.
const char kFreeDictEntries[][2][120] = {
    {"00databaseinfo", "00-database-info\nabout the database\n"},
    {"run", "run /rʌn/ <v>\n1. 走る, 駆ける\nto move fast\n2. 経営する 3.\nto manage\n 3.\nto run a shop\n"},
    {"run", "run /rʌn/ <n>\n走り\nact of running\n"},
    {"quickly", "quickly /ˈkwɪkli/ <adv>\n速く\n"},
    {"big", "big <adj>\n大きい, 大きな\nof great size\n"},
    {"look up", "look up /lʊk ʌp/ <v>\n調べる\n"},
    {"city", "City /ˈsɪti/ <pn>\nシティ\n"},
    {"badenwurttemberg", "Baden-Wurttemberg <pn>\nバーデン＝ヴュルテンベルク\n"},
    {"of", "of /ʌv/ <preposition>\nの\n"},
};

std::vector<std::pair<std::string, std::string>> freedict() {
  std::vector<std::pair<std::string, std::string>> v;
  for (const auto& e : kFreeDictEntries) v.emplace_back(e[0], e[1]);
  return v;
}

const std::string kFreeDictLines = dic_lines({
    // Each record's first sense before the later ones; marks where the
    // parts of the items differ.
    "run nv {v}走る,駆ける,{n}走り,{v}経営する",
    "quickly d 速く",
    "big a 大きい,大きな",
    "look+up  調べる",
    "City n シティ",
    "Baden-Wurttemberg n バーデン＝ヴュルテンベルク",
    "of - の",
});

TEST(ImportDictd, FreeDictEntriesGiveTranslationsAndPartCodes) {
  ScratchDir d;
  write_dictd(d, "eng-jpn", freedict(), nullptr);
  const Imported r = run_import(d, {"eng-jpn.index"});  // the format read from the name
  EXPECT_EQ(0, r.status) << r.err;
  EXPECT_EQ(kFreeDictLines, r.dic);
  EXPECT_THAT(r.err, HasSubstr("Part digit of 1"));
}

TEST(ImportDictd, ReadsTheDictzipFileThroughZlib) {
  ScratchDir d;
  std::string dict;
  // Passing &dict makes write_dictd hand the text back instead of writing eng-jpn.dict, so the
  // compressed file is the only data the import can find.
  write_dictd(d, "eng-jpn", freedict(), &dict);
  write_gzip(d.file("eng-jpn.dict.dz"), dict);
  const Imported r = run_import(d, {"dictd", "eng-jpn"});
  EXPECT_EQ(0, r.status) << r.err;
  EXPECT_EQ(kFreeDictLines, r.dic);

  // Cut short, it is a read error: exit 1, the destination as it was.
  const std::string dz = d.read("eng-jpn.dict.dz");
  d.write("eng-jpn.dict.dz", dz.substr(0, dz.size() / 2));
  // This replaces the result of the first import, so the last check can tell an untouched
  // destination from a rewritten one.
  d.write("out.dic", "old\r\n");
  const Imported cut = run_import(d, {"dictd", "eng-jpn.index"});
  EXPECT_EQ(1, cut.status);
  EXPECT_THAT(cut.err, HasSubstr("cannot read"));
  EXPECT_THAT(cut.err, HasSubstr("eng-jpn.dict.dz"));
  EXPECT_EQ("old\r\n", cut.dic);
}

TEST(ImportStardict, PlainTextAndHtmlWithBothOffsetWidths) {
  for (int width : {4, 8}) {
    // Without sametypesequence each field names its type: m for the first,
    // h for the second, both for the third.
    ScratchDir t;
    // The 8 is the byte count of the first field: the letter m, two kanji of 3 bytes and a line
    // feed. The NUL added after it ends the field. The t field of the third entry leaves nothing
    // on the line.
    write_stardict(t, "dic",
                   {{"dog", std::string("m犬\n狗", 8) + std::string(1, '\0')},
                    {"cat", std::string("h<b>猫</b><br/>ネコ &amp; 猫") + std::string(1, '\0')},
                    {"dog", std::string("t") + "dɔg" + std::string(1, '\0') + "m犬, いぬ" + std::string(1, '\0')}},
                   "", width);
    const Imported r = run_import(t, {"dic.ifo"});
    EXPECT_EQ(0, r.status) << r.err;
    EXPECT_EQ(dic_lines({"dog 犬,狗,いぬ", "cat 猫,ネコ & 猫"}), r.dic) << "offsets of " << width << " bytes";
  }
  ScratchDir d;
  // With sametypesequence the type stands in the .ifo, so the data has neither a type letter nor a
  // closing NUL.
  write_stardict(d, "m", {{"dog", "犬\n狗"}, {"dog", "犬, いぬ"}}, "m", 8);
  EXPECT_EQ(dic_lines({"dog 犬,狗,いぬ"}), run_import(d, {"stardict", "m.ifo"}).dic);
  write_stardict(d, "h", {{"cat", "<b>猫</b><br>ネコ"}}, "h", 4);
  EXPECT_EQ(dic_lines({"cat 猫,ネコ"}), run_import(d, {"h.ifo"}).dic);
}

TEST(ImportStardict, PartsOfSpeechKeptEnglishGlossesAndPronunciationsDropped) {
  ScratchDir d;
  write_stardict(d, "p",
                 {{"dog", "/dɔɡ/\nn. 犬\nan animal that barks\n狗\nv. 付け回す\nto follow closely"},
                  {"big", "adj. 大きい"},
                  {"the", "definite article"}},
                 "m", 4);
  const Imported r = run_import(d, {"p.ifo"});
  EXPECT_EQ(dic_lines({"dog nv {n}犬,狗,{v}付け回す", "big a 大きい", "the - definite article"}), r.dic);
  EXPECT_THAT(r.err, HasSubstr("1 meaning items dropped: a pronunciation"));
}

TEST(ImportStardict, OtherTypesAreReportedAndSkipped) {
  ScratchDir d;
  write_stardict(d, "x", {{"dog", "<k>dog</k>犬"}, {"cat", "猫"}}, "x", 4);
  const Imported r = run_import(d, {"x.ifo"});
  EXPECT_EQ(0, r.status);
  EXPECT_EQ("", r.dic);
  EXPECT_THAT(r.err, HasSubstr("refused: 2 no plain-text or HTML data"));
  EXPECT_THAT(r.err, HasSubstr("x.idx: entry 1 (type x): dog"));

  // In a sequence of two types the t field still needs its NUL, while the last field, m, runs to
  // the end of the entry's size.
  write_stardict(d, "tm", {{"dog", std::string("dɔg") + std::string(1, '\0') + "犬"}}, "tm", 4);
  EXPECT_EQ(dic_lines({"dog 犬"}), run_import(d, {"tm.ifo"}).dic);
}

// A .idx large enough to be read on several threads: merges, refusals and
// their examples come in the order of the entries, as from a small one.

TEST(ImportStardict, ALargeIndexKeepsTheOrderOfItsEntries) {
  ScratchDir d;
  std::string idx, dict, want;
  std::vector<std::string> out_of_range, other_type;
  std::string merged = "w0 meaning 0";
  const int kEntries = 6000;
  for (int k = 0; k < kEntries; ++k) {
    const bool repeat = k % 1000 == 999;
    const std::string word = with_number("w", repeat ? 0 : k);
    std::string data(1, k % 997 == 3 ? 'x' : 'm');
    data += with_number("meaning ", k);
    data += '\0';
    std::uint64_t off = dict.size();
    if (k % 1201 == 5) off = 1u << 30;
    idx += word + std::string(1, '\0') + be(off, 4) + be(data.size(), 4);
    dict += data;
    const std::string entry = with_number("entry ", k + 1);
    if (k % 1201 == 5)
      out_of_range.push_back(entry);
    else if (k % 997 == 3)
      other_type.push_back(entry);
    else if (repeat)
      merged += with_number(",meaning ", k);
    else if (k > 0)
      want += word + with_number(" meaning ", k) + "\r\n";
  }
  ASSERT_GT(idx.size(), 64u * 1024);
  idx += "cut";
  d.write("big.ifo", "StarDict's dict ifo file\nversion=3.0.0\nwordcount=6000\n");
  d.write("big.idx", idx);
  d.write("big.dict", dict);
  const Imported r = run_import(d, {"big.ifo"});
  ASSERT_EQ(0, r.status) << r.err;
  EXPECT_EQ(merged + "\r\n" + want, r.dic);
  EXPECT_THAT(r.err, HasSubstr("from 6001 records"));
  EXPECT_THAT(r.err, HasSubstr("6 records merged"));
  EXPECT_THAT(r.err, HasSubstr("big.idx: entry 6001 (the .idx file ends inside it): cut"));
  std::size_t at = 0;
  for (const std::vector<std::string>* list : {&out_of_range, &other_type}) {
    for (std::size_t k = 0; k < 5; ++k) {
      const std::size_t next = r.err.find("big.idx: " + (*list)[k] + (list == &other_type ? " (type x)" : ":"), at);
      ASSERT_NE(std::string::npos, next) << (*list)[k];
      at = next;
    }
  }
}

// EDICT in UTF-8; the test writes the EUC-JP form too.
const char kEdict[] =
    "　？？？ /EDICT, EDICT_SUB(P), EDICT2 Japanese-English Electronic Dictionary Files/Copyright/\n"
    "走る [はしる] /(v5r,vi) (1) to run/(2) to travel (of a vehicle)/(P)/\n"
    "駆ける;駈ける(oK) [かける] /(v1,vi) to run (race, esp. horse)/to dash/\n"
    "犬 [いぬ] /(n) (1) dog/(2) snoop/\n"
    "狗 [いぬ] /(n) dog/(P)/\n"
    "頃 [〜ごろ] /(suf) around 〜5 −5/\n"
    "速い [はやい] /(adj-i) fast/quick/EntL1234560X/\n"
    "ゆっくり /(adv) slowly/to take one's time/\n";

// A verb's or an adjective's line marks its part for the Japanese rules.
const std::string kEdictForward = dic_lines({
    "走る {v5r}to run,to travel (of a vehicle)",
    "はしる {v5r}to run,to travel (of a vehicle)",
    "駆ける {v1}to run (race， esp. horse),to dash",
    "駈ける {v1}to run (race， esp. horse),to dash",
    "かける {v1}to run (race， esp. horse),to dash",
    "犬 dog,snoop",
    // The common word's meanings first.
    "いぬ dog,snoop",
    "狗 dog",
    // 〜 ends a word for the capture: 〜ごろ is refused.
    "頃 around 〜5 −5",
    "速い {adj-i}fast,quick",
    "はやい {adj-i}fast,quick",
    "ゆっくり slowly,to take one's time",
});

std::string to_eucjp(const std::string& utf8) {
  iconv_t cd = iconv_open("EUC-JP", "UTF-8");
  // Twice the input is ample room: ASCII stays at 1 byte and kanji shrink from 3 to 2. What iconv
  // leaves unused in ol is cut off below.
  std::string out(utf8.size() * 2, '\0');
  char* ip = const_cast<char*>(utf8.data());
  std::size_t il = utf8.size(), ol = out.size();
  char* op = out.data();
  EXPECT_NE(static_cast<std::size_t>(-1), iconv(cd, &ip, &il, &op, &ol));
  iconv_close(cd);
  out.resize(out.size() - ol);
  return out;
}

TEST(ImportEdict, EachKanjiHeadwordAndEachReadingInEucJpAndUtf8) {
  ScratchDir d;
  d.write("edict.utf8", kEdict);
  d.write("e.euc", to_eucjp(kEdict));
  ASSERT_NE(std::string::npos, d.read("e.euc").find("\xA1\xC1\xA4\xB4"));  // 〜ご in EUC-JP
  for (const char* name : {"e.euc", "edict.utf8"}) {
    const Imported r = run_import(d, {"edict", name});
    EXPECT_EQ(0, r.status) << r.err;
    EXPECT_EQ(kEdictForward, r.dic) << name;
    EXPECT_THAT(r.err, HasSubstr("Part digit of 0"));
    EXPECT_THAT(r.err, HasSubstr("refused: 1 headword holds a character the add-in's word capture stops at"));
  }
  // 〜 and − keep their Shift-JIS forms 81 60 and 81 7C.
  EXPECT_NE(std::string::npos, kEdictForward.find("\x81\x60"
                                                  "5"));
  EXPECT_NE(std::string::npos, kEdictForward.find("\x81\x7c"
                                                  "5"));
}

// The mark is the sense's conjugation (vs before n), else its part of
// speech; a tag longer than a mark loses its hyphens; a reading shared by
// a noun and a verb marks each item.
TEST(ImportEdict, PartMarksOfJapaneseHeadwords) {
  ScratchDir d;
  d.write("e.utf8",
          "勉強 [べんきょう] /(n,vs) (1) study/(2) diligence/(P)/\n"
          "良い [いい] /(adj-ix) good/\n"
          "居る [いる] /(v1,vi) to be/\n"
          "射る [いる] /(v1,vt) to shoot/\n"
          "鋳る [いる] /(n) (rare noun)/(v1) to cast/\n"
          "縞 [しま] /(n) stripe/\n");
  const Imported r = run_import(d, {"edict", "e.utf8"});
  EXPECT_EQ(0, r.status) << r.err;
  EXPECT_EQ(dic_lines({"勉強 {vs}study,diligence", "べんきょう {vs}study,diligence", "良い {adjix}good",
                       "いい {adjix}good", "居る {v1}to be", "いる {v1}to be,to shoot,{n}(rare noun),{v1}to cast",
                       "射る {v1}to shoot", "鋳る {n}(rare noun),{v1}to cast", "縞 stripe", "しま stripe"}),
            r.dic);
}

TEST(ImportEdict, ReversedGlossesBecomeEnglishHeadwords) {
  ScratchDir d;
  d.write("e.euc", to_eucjp(kEdict));
  const Imported r = run_import(d, {"--reverse", "edict", "e.euc"});
  EXPECT_EQ(0, r.status) << r.err;
  // "to " goes, remarks in parentheses go, "around 〜5 −5" is no word or short
  // phrase; a sense keeps the part of speech of the one before it; the
  // common word comes first; a phrase has no part code. A gloss after the
  // first of its sense brings the one before it as a note.
  EXPECT_EQ(
      dic_lines({"run v 走る,駆ける", "travel v 走る", "dash v 駆ける (run)", "dog n 狗,犬", "snoop n 犬",
                 "fast a 速い", "quick a 速い (fast)", "slowly d ゆっくり", "take+one's+time  ゆっくり (slowly)"}),
      r.dic);
  EXPECT_THAT(r.err, HasSubstr("1 glosses not made headwords"));
}

TEST(ImportMerge, SeveralSourcesInOneImportKeepTheirOrder) {
  ScratchDir d;
  write_dictd(d, "eng-jpn", freedict(), nullptr);
  d.write("e.euc", to_eucjp(kEdict));
  const Imported r = run_import(d, {"eng-jpn.index", "--reverse", "edict", "e.euc"});
  EXPECT_EQ(0, r.status) << r.err;
  EXPECT_EQ(dic_lines({"run nv {v}走る,駆ける,{n}走り,{v}経営する", "quickly d 速く", "big a 大きい,大きな",
                       "look+up  調べる", "City n シティ", "Baden-Wurttemberg n バーデン＝ヴュルテンベルク", "of - の",
                       "travel v 走る", "dash v 駆ける (run)", "dog n 狗,犬", "snoop n 犬", "fast a 速い",
                       "quick a 速い (fast)", "slowly d ゆっくり", "take+one's+time  ゆっくり (slowly)"}),
            r.dic);
  EXPECT_THAT(r.err, HasSubstr("4 records merged"));
}

// Finds the line of one headword in a dictionary's text.
std::string line_of(const std::string& dic, const std::string& head) {
  const std::string sj = dic_lines({head + " "});
  const std::string key = sj.substr(0, sj.size() - 2);
  for (std::size_t at = 0; at < dic.size();) {
    const std::size_t end = dic.find("\r\n", at);
    if (dic.compare(at, key.size(), key) == 0) return dic.substr(at, end + 2 - at);
    at = end + 2;
  }
  return {};
}

TEST(ImportMerge, RankingOfTwoDirections) {
  ScratchDir d;
  write_dictd(d, "eng-jpn",
              {{"compress", "compress <v>\n1. 要約\nto condense\n2. 圧縮\nto encode in fewer bits\n"},
               {"local", "local <adj>\n現地, ローカル\n"},
               {"argument", "argument <n>\n1. 議論\nquarrel\n2. 引数\n(computing) a value passed\n"},
               {"lost", "lost <adj>\n失った (うしなった, ushinatta), 負けた (まけた, maketa)\n"}},
              nullptr);
  d.write("e.utf8",
          "湿布 [しっぷ] /(n,vs) compress/poultice/\n"
          "圧縮 [あっしゅく] /(n,vs) compression/condensation/(P)/\n"
          "詰める [つめる] /(v1,vt) to stuff/to compress/(P)/\n"
          "現地 [げんち] /(n,adj-no) actual place/local/(P)/\n"
          "ローカル /(adj-na,n) local/(P)/\n"
          "議論 [ぎろん] /(n,vs) argument/discussion/(P)/\n"
          "引数 [ひきすう] /(n) (comp) argument (e.g. function)/\n"
          "命令 [めいれい] /(n,vs) order/command/decree/(P)/\n"
          "コマンド /(n) (comp) (computer) command/command key/commando/(P)/\n");
  const Imported r = run_import(d, {"eng-jpn.index", "--reverse", "edict", "e.utf8"});
  ASSERT_EQ(0, r.status) << r.err;
  // A verb takes the verbal noun of its noun in -ion, which both
  // directions give; the reversed dictionary's loanword goes first; the
  // common word first without a field asked for.
  EXPECT_EQ(dic_lines({"compress nv {nv}圧縮,湿布,{v}詰める (stuff),要約"}), line_of(r.dic, "compress"));
  EXPECT_EQ(dic_lines({"local na ローカル,現地"}), line_of(r.dic, "local"));
  EXPECT_EQ(dic_lines({"argument nv {nv}議論,{n}引数"}), line_of(r.dic, "argument"));
  // A remark before the gloss names a field; only one after it narrows it.
  EXPECT_EQ(dic_lines({"command nv {n}コマンド,{nv}命令 (order)"}), line_of(r.dic, "command"));
  // A reading in parentheses is no item, nor half of one.
  EXPECT_EQ(dic_lines({"lost a 失った,負けた"}), line_of(r.dic, "lost"));

  // --field: the senses of that field first, in both directions.
  const Imported f =
      run_import(d, {"--field", "comp", "eng-jpn.index", "--reverse", "--field", "comp", "edict", "e.utf8"});
  ASSERT_EQ(0, f.status) << f.err;
  EXPECT_EQ(dic_lines({"argument nv {n}引数,{nv}議論"}), line_of(f.dic, "argument"));
  for (const char* bad : {"", "Comp", "c0mp"}) {
    const Imported e = run_import(d, {"--field", bad, "eng-jpn.index"});
    EXPECT_EQ(1, e.status) << bad;
    EXPECT_THAT(e.err, HasSubstr("--field takes a tag")) << bad;
  }
}

}  // namespace
}  // namespace import_test
