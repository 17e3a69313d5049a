// The edit buffer's behaviour, driven directly: lines and line ends, the
// cursor calls, motions over double-byte characters and line ends, screen
// lines, and blocks.
#include "platform/editor/edit_buffer.h"

#include <gtest/gtest.h>

#include <string>

using platform::editor::EditBuffer;
using platform::editor::LineEnd;
using platform::editor::Position;

namespace {

const std::string kA = "\x82\xA0";     // "あ", a double-byte character
const std::string kSo = "\x83\x5C";    // "ソ", trail byte 5Ch
const std::string kRule = "\x86\x44";  // the rule character

Position at(size_t line, size_t x) { return {line, x}; }

std::string get_line(const EditBuffer& b, size_t n1) {
  char buf[1600];
  b.get_line(n1, buf);
  return buf;
}

TEST(EditBufferLines, TextComesBackByteForByte) {
  const struct {
    std::string text;
    size_t lines;
  } cases[] = {
      {"", 1},         {"a", 1},        {"a\n", 1},    {"a\r\n", 1}, {"a\r\nb", 2},
      {"a\nb\r\n", 2}, {"\r\n\r\n", 2}, {"a\rb\n", 1}, {"\r", 1},    {"x\n\ny", 3},
  };
  for (const auto& c : cases) {
    EditBuffer b(c.text);
    EXPECT_EQ(c.lines, b.line_count()) << c.text;
    EXPECT_EQ(c.text, b.text()) << c.text;
  }
  EditBuffer b("a\rb\r\nc\n");
  EXPECT_EQ("a\rb", b.line(0).bytes);  // a CR not before LF is text
  EXPECT_EQ(LineEnd::kCrLf, b.line(0).end);
  EXPECT_EQ(LineEnd::kLf, b.line(1).end);
}

TEST(EditBufferLines, NewBreaksTakeTheKindOfTheFirstLineEnd) {
  EXPECT_EQ(LineEnd::kLf, EditBuffer("a\nb\r\n").kind());
  EXPECT_EQ(LineEnd::kCrLf, EditBuffer("a\r\nb\n").kind());
  EXPECT_EQ(LineEnd::kCrLf, EditBuffer("no line end").kind());

  // The first part gets the kind, the second keeps the split line's end.
  EditBuffer b("ab\ncd");
  b.set_cursor(2, 2);
  b.line_break();
  EXPECT_EQ("ab\nc\nd", b.text());
  EXPECT_EQ(at(2, 0), b.cursor());
  b.set_cursor(1, 2);
  b.line_break();
  EXPECT_EQ("a\nb\nc\nd", b.text());
}

TEST(EditBufferGetL, CopiesTheLineCutAtACharacterBoundary) {
  EditBuffer b(std::string(1598, 'a') + kA + "\r\n" + std::string(2000, 'b') + "\r\nshort");
  EXPECT_EQ(std::string(1598, 'a'), get_line(b, 1));  // the double-byte char would not fit
  EXPECT_EQ(std::string(1599, 'b'), get_line(b, 2));
  EXPECT_EQ("short", get_line(b, 3));
  EXPECT_EQ("", get_line(b, 0));
  EXPECT_EQ("", get_line(b, 4));
}

TEST(EditBufferSetCursor, ClampsAndLandsOnLeadBytes) {
  EditBuffer b("ab" + kA + "c\r\nxyz\r\n");
  const struct {
    uint32_t line, column;
    Position want;
  } cases[] = {
      {1, 1, at(0, 0)}, {1, 3, at(0, 2)}, {1, 4, at(0, 2)},   // inside "あ": its lead byte
      {1, 5, at(0, 4)}, {1, 6, at(0, 5)}, {1, 99, at(0, 5)},  // clamped to the end
      {0, 0, at(0, 0)}, {2, 2, at(1, 1)},
  };
  for (const auto& c : cases) {
    b.set_cursor(c.line, c.column);
    EXPECT_EQ(c.want, b.cursor()) << c.line << "," << c.column;
  }
  EXPECT_EQ(2u, b.line_count());
  b.set_cursor(9, 1);  // further out than one past the last: clamped
  EXPECT_EQ(at(1, 0), b.cursor());
  EXPECT_EQ(2u, b.line_count());
}

TEST(EditBufferSetCursor, ALineOnePastTheLastIsCreatedAndDroppedWhenStillEmpty) {
  for (const std::string text : {"word", "word\r\n", "a\nword"}) {
    EditBuffer b(text);
    b.set_cursor(static_cast<uint32_t>(b.line_count() + 1), 1);
    EXPECT_TRUE(b.line(b.line_count() - 1).created);
    EXPECT_EQ(text, b.text()) << "an empty created line is not written";
    EXPECT_EQ(b.line_count() - 2, b.final_cursor().line);
  }
  // With text in it, it stays; a text without a final line end keeps none.
  EditBuffer b("word");
  b.set_cursor(2, 1);
  b.insert_text("list");
  EXPECT_EQ("word\r\nlist", b.text());
  // Split, the part after the cursor keeps the mark and is dropped.
  EditBuffer c("w\n");
  c.set_cursor(2, 1);
  c.insert_text("r1\nr2\n");
  EXPECT_EQ("w\nr1\nr2\n", c.text());
}

TEST(EditBufferGetC, GivesBytesPairsAndLineEnd) {
  EditBuffer b("a" + kSo + ",\xE0");
  const struct {
    uint32_t column;
    uint16_t want;
  } cases[] = {{1, 'a'}, {2, 0x835C}, {4, ','}, {5, 0xE0}, {6, 0x0D}};
  for (const auto& c : cases) {
    b.set_cursor(1, c.column);
    EXPECT_EQ(c.want, b.char_at_cursor()) << c.column;
  }
  // The start cursor may stand past the end of its line.
  EditBuffer p("ab");
  p.place_start_cursor(1, 10);
  EXPECT_EQ(at(0, 9), p.cursor());
  EXPECT_EQ(0x0D, p.char_at_cursor());
}

TEST(EditBufferStartCursor, IsTakenAsGivenWithinItsLimits) {
  EditBuffer b("ab" + kA + "\nx");
  const struct {
    uint64_t line, column;
    Position want;
  } cases[] = {
      {1, 4, at(0, 2)},  // inside a character: its lead byte
      {1, 1600, at(0, 1599)},
      {1, 5000, at(0, 1599)},  // past the end, up to 1599
      {7, 1, at(1, 0)},        // past the last line: the last
  };
  for (const auto& c : cases) {
    b.place_start_cursor(c.line, c.column);
    EXPECT_EQ(c.want, b.cursor()) << c.line << "," << c.column;
  }
  EditBuffer longer(std::string(2000, 'x'));
  longer.place_start_cursor(1, 1900);
  EXPECT_EQ(at(0, 1899), longer.cursor());  // on the line: as given
}

TEST(EditBufferInsert, InsertsAtTheCursorBreaksAtLfAndDropsCr) {
  EditBuffer b("(" + kA + ")\r\nnext\r\n");
  b.set_cursor(1, 2);
  b.insert_text("ab");
  b.insert_text("c");
  EXPECT_EQ(at(0, 4), b.cursor());
  EXPECT_EQ("(abc" + kA + ")", b.line(0).bytes);
  b.insert_text("1\r\n2\n");
  EXPECT_EQ("(abc1\r\n2\r\n" + kA + ")\r\nnext\r\n", b.text());
  EXPECT_EQ(at(2, 0), b.cursor());
  // A start cursor past the end inserts at the end.
  EditBuffer p("ab");
  p.place_start_cursor(1, 9);
  p.insert_text("c");
  EXPECT_EQ("abc", p.text());
}

TEST(EditBufferInsert, CursorEndsRightAfterALoneLeadByte) {
  // Before a blank, before a byte that can be a second byte (83h 41h is then
  // one character, and the cursor stands inside it), at the line's end.
  for (const std::string after : {" here", "Ahere", ""}) {
    EditBuffer b("run" + after);
    b.set_cursor(1, 4);
    b.insert_text("\x83");
    EXPECT_EQ(at(0, 4), b.cursor()) << after;
    b.insert_text(" )");
    EXPECT_EQ("run\x83 )" + after, b.text());
  }
}

TEST(EditBufferMotion, LeadByteBeforeAByteThatCannotBeSecondIsOneCharacter) {
  for (const char second : {'\x20', '\x3F', '\x7F', '\xFD', '\xFF'}) {
    const std::string line = std::string("\x83") + second + "z";
    EditBuffer b(line);
    b.set_cursor(1, 1);
    EXPECT_EQ(0x83, b.char_at_cursor());
    b.right(1);
    EXPECT_EQ(at(0, 1), b.cursor()) << int(second);
    b.right(1);
    b.left(1);
    EXPECT_EQ(at(0, 1), b.cursor());
    b.set_cursor(1, 2);  // on the second byte: a character of its own
    EXPECT_EQ(at(0, 1), b.cursor());
    b.set_cursor(1, 3);
    b.delete_before();
    EXPECT_EQ("\x83z", b.text());
  }
  EditBuffer pair("\x83\x40z");  // 40h can be a second byte
  pair.right(1);
  EXPECT_EQ(at(0, 2), pair.cursor());
  EXPECT_EQ('z', pair.char_at_cursor());
}

TEST(EditBufferMotion, LeftAndRightByCharactersAcrossLineEnds) {
  EditBuffer b("a" + kA + "b\r\n" + kSo + "\r\n");
  b.set_cursor(1, 1);
  const Position right_steps[] = {at(0, 1), at(0, 3), at(0, 4), at(1, 0), at(1, 2), at(1, 2)};
  for (const Position& p : right_steps) {
    b.right(1);
    EXPECT_EQ(p, b.cursor());
  }
  const Position left_steps[] = {at(1, 0), at(0, 4), at(0, 3), at(0, 1), at(0, 0), at(0, 0)};
  for (const Position& p : left_steps) {
    b.left(1);
    EXPECT_EQ(p, b.cursor());
  }
  b.right(3);
  EXPECT_EQ(at(0, 4), b.cursor());
  b.left(0);
  EXPECT_EQ(at(0, 4), b.cursor());
}

TEST(EditBufferMotion, DownCountsScreenLines) {
  // Width 10: a 25-byte line fills 3 screen lines, an empty one 1, and a
  // rule line of 9 characters (18 bytes) only 1.
  std::string rule;
  for (int i = 0; i < 9; ++i) rule += kRule;
  EditBuffer b(std::string(25, 'x') + "\n\n" + rule + "\n" + std::string(10, 'y') + "\ntail");
  EXPECT_EQ(3u, EditBuffer::screen_lines(b.line(0).bytes, 10));
  EXPECT_EQ(1u, EditBuffer::screen_lines(b.line(1).bytes, 10));
  EXPECT_EQ(1u, EditBuffer::screen_lines(rule, 10));
  EXPECT_EQ(2u, EditBuffer::screen_lines(rule + "x", 10));  // not a rule line: bytes count
  EXPECT_EQ(1u, EditBuffer::screen_lines(b.line(3).bytes, 10));

  b.set_cursor(1, 4);  // column 3 of the first screen line
  for (const Position& p : {at(0, 13), at(0, 23), at(1, 0)}) {
    b.down(1, 10);
    EXPECT_EQ(p, b.cursor());
  }
  b.set_cursor(1, 4);
  b.down(4, 10);  // the column survives the empty line within one move
  EXPECT_EQ(at(2, 6), b.cursor());
  for (const Position& p : {at(3, 3), at(4, 3), at(4, 3)}) {
    b.down(1, 10);
    EXPECT_EQ(p, b.cursor());
  }
  b.set_cursor(1, 1);
  b.down(4, 10);
  EXPECT_EQ(at(2, 0), b.cursor());
  b.down(100, 10);  // stays on the last screen line of the text
  EXPECT_EQ(at(4, 0), b.cursor());
}

TEST(EditBufferMotion, DownKeepsTheColumnInsideAWrappedLine) {
  EditBuffer b("abcdefghij\n" + std::string(30, 'z') + "\nq");
  b.set_cursor(1, 11);  // end of a full 10-column line
  b.down(1, 10);
  EXPECT_EQ(at(1, 9), b.cursor()) << "never past the end of a wrapping row";
  b.down(2, 10);
  EXPECT_EQ(at(1, 29), b.cursor());
  b.down(1, 10);
  EXPECT_EQ(at(2, 1), b.cursor());
}

TEST(EditBufferBlock, OneLineBlockIsTheBytesBetweenMarkAndCursor) {
  EditBuffer b("one," + kA + "two,three\r\n");
  b.set_cursor(1, 5);
  b.mark_begin();
  b.right(4);      // over "あ", "t", "w", "o"
  b.copy_block();  // still following the cursor
  EXPECT_EQ(kA + "two", b.copied());
  b.mark_end();
  b.right(3);
  b.copy_block();  // fixed: the cursor moved on
  EXPECT_EQ(kA + "two", b.copied());

  // Marked backwards (Backspace's way), the same word.
  b.mark_end();  // the second drops the block
  b.set_cursor(1, 10);
  b.mark_begin();
  b.left(4);
  b.mark_end();
  b.copy_block();
  EXPECT_EQ(kA + "two", b.copied());

  b.set_cursor(1, 1);
  b.paste();
  EXPECT_EQ(kA + "twoone," + kA + "two,three", b.line(0).bytes);
  EXPECT_EQ(at(0, 5), b.cursor());
}

TEST(EditBufferBlock, WithoutABlockNothingIsCopiedOrDeleted) {
  EditBuffer b("abc\n");
  b.paste();
  b.delete_block();
  b.copy_block();
  EXPECT_EQ("abc\n", b.text());
  b.mark_begin();
  b.right(1);
  b.mark_end();
  b.mark_end();  // dropped
  b.delete_block();
  EXPECT_EQ("abc\n", b.text());
  b.mark_begin();
  b.right(1);
  b.drop_marking();  // 09h
  b.delete_block();
  EXPECT_EQ("abc\n", b.text());
}

TEST(EditBufferBlock, BlockAcrossLinesTakesWholeLines) {
  EditBuffer b("word\r\nrule\r\nlist\r\nrule\r\nafter\r\n");
  b.set_cursor(2, 1);
  b.mark_begin();
  b.down(2, 80);
  b.mark_end();
  b.copy_block();
  EXPECT_EQ("rule\r\nlist\r\nrule\r\n", b.copied());
  b.delete_block();
  EXPECT_EQ("word\r\nafter\r\n", b.text());
  EXPECT_EQ(at(1, 0), b.cursor());
  b.set_cursor(1, 3);
  b.paste();  // copied lines come back with their own line ends
  EXPECT_EQ("worule\r\nlist\r\nrule\r\nrd\r\nafter\r\n", b.text());
  EXPECT_EQ(at(3, 0), b.cursor());

  // From the middle of a line onto another: still whole lines.
  EditBuffer c("ab\ncd\nef");
  c.set_cursor(1, 2);
  c.mark_begin();
  c.set_cursor(3, 1);
  c.delete_block();
  EXPECT_EQ("", c.text());
  EXPECT_EQ(1u, c.line_count());
}

TEST(EditBufferBlock, ListRemovalAfterTheLastLineLeavesTheTextAsItWas) {
  // The in-text choice on the last line of a text without a final line end,
  // at width 10 with a list that wraps: the three inserted lines go and the
  // text ends as before.
  const std::string disp = "alpha,beta,gamma,delta";  // 22 bytes; the list line is 23
  EditBuffer b("the word");
  b.set_cursor(2, 1);
  for (int pass = 0; pass < 3; ++pass) {
    if (pass == 1) {
      b.insert_text(disp);
      b.insert_text(",");
    } else {
      for (int i = 0; i < 9; ++i) b.insert_text(kRule);
    }
    b.line_break();
  }
  EXPECT_EQ(5u, b.line_count());
  b.set_cursor(2, 1);
  b.mark_begin();
  b.down(static_cast<uint32_t>(disp.size() / 10 + 2), 10);
  EXPECT_EQ(at(3, 0), b.cursor());
  b.mark_end();
  b.delete_block();
  EXPECT_EQ("the word", b.text());
}

}  // namespace
