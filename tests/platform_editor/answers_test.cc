// Parsing scripted answers.
#include "platform/editor/answers.h"

#include <gtest/gtest.h>

using platform::editor::AnswerKind;
using platform::editor::parse_answer;

namespace {

// Words match whole and in lower case, so "Yes" and "lines" are unknown. A key is hex and must fit
// one byte: "100" is refused, not cut to 00. Just one blank after "line" is the separator; further
// blanks belong to the text, and a backslash followed by n stays two characters. A refused line
// leaves value 0 and an empty text.
TEST(Answers, LinesParseToTheirKinds) {
  const struct {
    const char* line;
    AnswerKind kind;
    unsigned value;
    const char* text;
  } cases[] = {
      {"key 20", AnswerKind::kKey, 0x20, ""},
      {"key 0D", AnswerKind::kKey, 0x0D, ""},
      {"key 1b", AnswerKind::kKey, 0x1B, ""},
      {"key 8", AnswerKind::kKey, 0x08, ""},
      {"key 100", AnswerKind::kUnknown, 0, ""},
      {"key zz", AnswerKind::kUnknown, 0, ""},
      {"key", AnswerKind::kUnknown, 0, ""},
      {"yes", AnswerKind::kYes, 0, ""},
      {"no", AnswerKind::kNo, 0, ""},
      {"Yes", AnswerKind::kUnknown, 0, ""},
      {"line  two  blanks ", AnswerKind::kLine, 0, " two  blanks "},
      {"line", AnswerKind::kLine, 0, ""},
      {"line \\n", AnswerKind::kLine, 0, "\\n"},
      {"lines", AnswerKind::kUnknown, 0, ""},
      {"cancel", AnswerKind::kCancel, 0, ""},
      {"menu 3", AnswerKind::kMenu, 3, ""},
      {"menu 0", AnswerKind::kMenu, 0, ""},
      {"menu cancel", AnswerKind::kMenuCancel, 0, ""},
      {"menu x", AnswerKind::kUnknown, 0, ""},
  };
  for (const auto& c : cases) {
    const auto a = parse_answer(c.line);
    EXPECT_EQ(c.kind, a.kind) << c.line;
    EXPECT_EQ(c.value, a.value) << c.line;
    EXPECT_EQ(c.text, a.text) << c.line;
  }
}

TEST(Answers, FileDropsCrAndSkipsBlankLines) {
  // Five lines come in, and the empty one and the one of blanks give no answer. The last has no
  // line end and still counts.
  const auto all = platform::editor::parse_answers("yes\r\n\r\n   \nline a\r\nkey 0d");
  // Fatal on a mismatch, since the checks below index three entries.
  ASSERT_EQ(3u, all.size());
  EXPECT_EQ(AnswerKind::kYes, all[0].kind);
  EXPECT_EQ("a", all[1].text);
  EXPECT_EQ(0x0Du, all[2].value);
}

}  // namespace
