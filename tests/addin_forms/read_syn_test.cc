// The rules file reader: what each kind of line leaves in the table.
#include <array>
#include <string>
#include <vector>

#include "addin/state/syn_info.h"
#include "tests/addin_forms/forms_fixture.h"
#include "tests/support/scratch.h"

namespace {

using addin::SynInfo;
using Fields = std::array<std::string, 6>;

// Reads each field up to its NUL, in the column order of the rules file. A field that was absent
// and one that was stored empty both come out as "", so the cases cannot tell them apart.
Fields fields_of(const SynInfo& s) {
  return {s.pSufPre.data(), s.pOrgPart.data(), s.pSufWord.data(), s.pBchange.data(), s.pMean.data(), s.pAftPart.data()};
}

struct ReadCase {
  const char* name;
  std::string file;
  // Lines that begin with s or S, counted even if the line is then dropped. The heading "suffix
  // rules first" has no tab and leaves no record, yet with the one s rule below it the count is 2.
  // A line that begins with p, # or a tab adds nothing.
  int preno;
  std::vector<Fields> records;  // the records stored; the next one is empty
};

TEST(ReadSyn, LinesOfEveryKind) {
  // A note holds 9 bytes. "ab" and three double-byte characters take 8, and the ninth byte would
  // be the first half of the last character, so the whole character goes and 8 bytes stay.
  const std::string note = testing_support::sjis("ab複数形だ");  // 10 bytes
  const std::vector<ReadCase> cases = {
      {"empty file", "", 0, {}},
      {"blank line first", "\r\ns\tv\ts\t_\t(3sg)\tv\r\n", 0, {}},
      {"six fields", "s\tv\ties\ty\t(3sg)\tv\r\n", 1, {{"s", "v", "ies", "y", "(3sg)", "v"}}},
      {"blank line stops",
       "s\tv\ts\t_\t(3sg)\tv\r\n\r\ns\tv\ting\t_\t(ing)\tn\r\n",
       1,
       {{"s", "v", "s", "", "(3sg)", "v"}}},
      {"lone LF is a blank line",
       "s\tv\ts\t_\t(3sg)\tv\n\np\tv\tun\t_\t(un)\tv\n",
       1,
       {{"s", "v", "s", "", "(3sg)", "v"}}},
      {"heading beginning with s counts",
       "suffix rules first\r\ns\tv\ts\t_\t(3sg)\tv\r\n",
       2,
       {{"s", "v", "s", "", "(3sg)", "v"}}},
      {"underscore gives no replacement", "s\tv\ting\t_x\t(ing)\tn\r\n", 1, {{"s", "v", "ing", "", "(ing)", "n"}}},
      {"upper-case kinds",
       "S\tv\ts\t_\t(3sg)\tv\r\nP\tv\tun\t_\t(un)\tv\r\n",
       1,
       {{"S", "v", "s", "", "(3sg)", "v"}, {"P", "v", "un", "", "(un)", "v"}}},
      {"LF-only file keeps every field",
       "s\tv\ties\ty\t(3sg)\tv\np\ta\tun\t_\t(not)\n",
       1,
       {{"s", "v", "ies", "y", "(3sg)", "v"}, {"p", "a", "un", "", "(not)", ""}}},
      {"five fields", "s\tv\ts\t_\t(3sg)\r\n", 1, {{"s", "v", "s", "", "(3sg)", ""}}},
      {"text after six fields ignored",
       "s\tv\ts\t_\t(3sg)\tv\tmore\tand more\r\n",
       1,
       {{"s", "v", "s", "", "(3sg)", "v"}}},
      {"last field without line end not stored", "s\tv\ts\t_\t(3sg)", 1, {{"s", "v", "s", "", "", ""}}},
      {"fields cut to their widths",
       "s\tabcdefg\t1234567890ab\tyzyzyz\t(3rd-sing)\tvvvvvvv\r\n",
       1,
       {{"s", "abcde", "123456789", "yzyzy", "(3rd-sing", "vvvvv"}}},
      {"note cut at a character boundary",
       "s\tv\ts\t_\t" + note + "\tv\r\n",
       1,
       {{"s", "v", "s", "", note.substr(0, 8), "v"}}},
      {"first field never cut", "sx\tv\ts\t_\t(3sg)\tv\r\n", 1, {{"sx", "v", "s", "", "(3sg)", "v"}}},
      {"line without tab dropped, next takes its record",
       "# p rules\r\np\tv\tun\t_\t(un)\tv\r\n",
       0,
       {{"p", "v", "un", "", "(un)", "v"}}},
      {"leading tab stores an empty kind",
       "\tv\ts\t_\r\np\tv\tun\t_\t(un)\tv\r\n",
       0,
       {{"", "v", "s", "", "", ""}, {"p", "v", "un", "", "(un)", "v"}}},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = forms_test::make_run();
    forms_test::read_rules(*r, c.file);
    EXPECT_EQ(c.preno, r->rules.Preno);
    for (size_t i = 0; i < c.records.size(); ++i) EXPECT_EQ(c.records[i], fields_of(r->rules.SYNINFO[i]));
    // The record after the stored ones must be wholly empty, because an empty kind is what ends
    // the rules when they are applied. For a dropped line this also shows that none of its text
    // was left behind.
    EXPECT_EQ(Fields{}, fields_of(r->rules.SYNINFO[c.records.size()]));
  }
}

TEST(ReadSyn, StopsWhenTheTableIsFull) {
  std::string file;
  for (int i = 0; i < 301; ++i) file += "s\tv\ts\t_\t(" + std::to_string(i) + ")\tv\r\n";
  auto r = forms_test::make_run();
  forms_test::read_rules(*r, file);
  EXPECT_EQ(300, r->rules.Preno);
  EXPECT_STREQ("(299)", r->rules.SYNINFO[299].pMean.data());
}

// The first piece has no line end after its x bytes, so its note is not stored and stays empty.
// The second piece starts with the tab, which gives an empty kind followed by "v". Only the first
// piece and the last line begin with s, hence a count of 2 against three records.
TEST(ReadSyn, OverlongLineIsReadInPieces) {
  // 79 bytes without a line end, then the rest as a line of its own.
  const std::string first = "s\tv\ts\t_\t" + std::string(79 - 8, 'x');
  auto r = forms_test::make_run();
  forms_test::read_rules(*r, first + "\tv\r\ns\tv\ting\t_\t(ing)\tn\r\n");
  EXPECT_EQ(2, r->rules.Preno);
  EXPECT_EQ((Fields{"s", "v", "s", "", "", ""}), fields_of(r->rules.SYNINFO[0]));
  EXPECT_EQ((Fields{"", "v", "", "", "", ""}), fields_of(r->rules.SYNINFO[1]));
  EXPECT_EQ((Fields{"s", "v", "ing", "", "(ing)", "n"}), fields_of(r->rules.SYNINFO[2]));
}

}  // namespace
