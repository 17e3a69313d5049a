// The interactive screen driven by fed key bytes: whole frames of the edit
// window, the message line, the line input and the menu box.
#include "platform/editor/screen_ui.h"

#include <gtest/gtest.h>

#include "tests/support/scratch.h"

namespace platform::editor {
namespace {

using platform::terminal::FedKeyBytes;
using platform::terminal::Frame;
using testing_support::sjis;

struct Screen {
  Editor ed;
  std::shared_ptr<FedKeyBytes> keys = std::make_shared<FedKeyBytes>();
  long clock = 0;
  size_t bytes_written = 0;
  std::unique_ptr<ScreenUi> ui;

  Screen(const std::string& text, unsigned width, int rows, int cols) {
    ed.buffer = EditBuffer(text);
    ed.width = width;
    ScreenIo io;
    io.keys = keys;
    io.write = [this](const std::string& s) { bytes_written += s.size(); };
    io.size = [rows, cols](int& r, int& c) {
      r = rows;
      c = cols;
    };
    io.now_ms = [this] { return clock; };
    ui = std::make_unique<ScreenUi>(ed, "UTF-8", io);
  }
  void feed(const std::vector<std::string>& chunks) {
    for (const auto& c : chunks) keys->feed(c);
  }
  std::string frame() const {
    const Frame& f = ui->last_frame();
    return f.dump() + "@" + std::to_string(f.cursor_row()) + "," + std::to_string(f.cursor_col());
  }
};

const char kUp[] = "\x1b[A", kDown[] = "\x1b[B", kLeft[] = "\x1b[D", kHome[] = "\x1b[H", kEnd[] = "\x1b[F",
           kDel[] = "\x1b[3~";

TEST(ScreenUi, BannerEditWindowAndTheMarkedBlock) {
  Screen s("the dog\r\n" + sjis("犬") + "\r\n", 12, 6, 16);
  s.ui->print(sjis("MIRKA（訳）"));
  // The list of the in-text choice, with its first word marked.
  s.ed.buffer.set_cursor(2, 1);
  s.ed.buffer.insert_text("\x86\x44\x86\x44\x86\x44\n" + sjis("犬") + ",hound,\n");
  s.ed.buffer.set_cursor(3, 1);
  s.ed.buffer.mark_begin();
  s.ed.buffer.right(1);
  s.ui->refresh(s.ed.buffer);
  EXPECT_EQ(
      "MIRKA（訳）\n"
      "the dog\n"
      "───\n"
      "{犬},hound,\n"
      "犬\n"
      "\n"
      "@3,2",
      s.frame());
  // Whole lines: every line of the block with its line end.
  s.ed.buffer.set_cursor(1, 1);
  s.ed.buffer.mark_begin();
  s.ed.buffer.set_cursor(2, 2);
  s.ui->refresh(s.ed.buffer);
  EXPECT_EQ("MIRKA（訳）\n{the dog }\n{─── }\n犬,hound,\n犬\n\n@2,0", s.frame());
}

TEST(ScreenUi, LongLinesWrapAtTheWindowWidth) {
  Screen s("0123456789abcdef\r\n", 10, 5, 20);
  s.ed.buffer.set_cursor(1, 13);
  s.ui->refresh(s.ed.buffer);
  EXPECT_EQ("\n0123456789\nabcdef\n\n\n@2,2", s.frame());
}

TEST(ScreenUi, MessageWaitsForAKeyAndYesNoShowsItsHint) {
  Screen s("x", 20, 4, 30);
  s.feed({"q"});
  s.ui->message("Hit any key !", true);
  EXPECT_EQ("\nx\n\nHit any key !\n@3,13", s.frame());
  EXPECT_TRUE(s.keys->empty());
  // A progress line not drawn yet does not hide the question.
  s.ui->message("No: 1", false);
  s.ui->message("No: 2", false);
  s.feed({"q", "\x1b[A", "Y"});  // other keys do nothing
  EXPECT_TRUE(s.ui->yes_no(" Register ? "));
  EXPECT_EQ("\nx\n\n Register ?  (Y/N)\n@3,18", s.frame());
  s.feed({"n"});
  EXPECT_FALSE(s.ui->yes_no(" Register ? "));
  s.feed({"\x1b"});
  EXPECT_FALSE(s.ui->yes_no(" Register ? "));
}

TEST(ScreenUi, LineInputEditsInShiftJis) {
  Screen s("x", 20, 4, 30);
  std::string line = "run ";
  // Typed UTF-8 at the end, then edits at both ends; Enter confirms.
  s.feed({"走る", kLeft, "\x7f", kHome, kDel, "R", kEnd, " v", "\r"});
  EXPECT_TRUE(s.ui->line_input("Rec: ", line, 160, 78));
  EXPECT_EQ("Run " + sjis("る") + " v", line);
  EXPECT_EQ("\nx\n\nRec: Run る v\n@3,13", s.frame());
  // Esc cancels: the line stays as it was.
  s.feed({"abc", "\x1b"});
  EXPECT_FALSE(s.ui->line_input("Rec: ", line, 160, 78));
  EXPECT_EQ("Run " + sjis("る") + " v", line);
}

TEST(ScreenUi, LineInputKeepsToItsRoomAndScrollsItsField) {
  Screen s("x", 20, 4, 16);
  std::string line = "abcdef";
  s.feed({"g", "あ", "h", "\r"});  // room 7: "g" fits, the rest does not
  EXPECT_TRUE(s.ui->line_input("P: ", line, 7, 78));
  EXPECT_EQ("abcdefg", line);
  // A field narrower than the line shows the part around the cursor.
  line = "0123456789abcdefghij";
  s.feed({"\r"});
  EXPECT_TRUE(s.ui->line_input("P: ", line, 160, 6));
  EXPECT_EQ("\nx\n\nP: fghij\n@3,8", s.frame());
}

TEST(ScreenUi, MenuBoxChoosesByArrowsLettersAndEnter) {
  Screen s("x", 20, 8, 20);
  const std::vector<std::string_view> items = {" A| dog   ", " B| hound ", " C| cur   "};
  s.feed({kDown, kDown, kDown, kUp, kUp, "\r"});  // wraps past the end and back
  EXPECT_EQ(2u, s.ui->menu("Select", items));
  EXPECT_EQ(
      "\n"
      "x   ┌──Select──┐\n"
      "    │ A| dog   │\n"
      "    │{ B| hound }│\n"
      "    │ C| cur   │\n"
      "    └──────────┘\n"
      "\n"
      "\n"
      "@-1,0",
      s.frame());
  s.feed({"c"});
  EXPECT_EQ(3u, s.ui->menu("Select", items));
  s.feed({"z", "\x1b"});  // no such letter; Esc cancels
  EXPECT_EQ(0u, s.ui->menu("Select", items));
}

TEST(ScreenUi, KeyReadsGiveConsoleCodes) {
  Screen s("x", 20, 4, 20);
  s.feed({"\x1b[A", "\x1b", "\x7f", "\n", "日"});
  EXPECT_EQ(0x00, s.ui->read_key());
  EXPECT_EQ(0x1B, s.ui->read_key());
  EXPECT_EQ(0x08, s.ui->read_key());
  EXPECT_EQ(0x0D, s.ui->read_key());
  EXPECT_EQ(0x93, s.ui->read_key());  // 日 is 93h FAh
  EXPECT_EQ(0xFA, s.ui->read_key());
  EXPECT_EQ(0x1B, s.ui->read_key());  // input ended
}

TEST(ScreenUi, ProgressMessagesAreThrottledAndTheLatestWins) {
  Screen s("x", 20, 4, 40);
  for (int i = 1; i <= 1000; ++i) {
    s.clock = i / 10;  // 1,000 messages in 100 ms
    s.ui->message("No: " + std::to_string(i), false);
  }
  EXPECT_LE(s.ui->draws(), 4);
  EXPECT_GE(s.ui->draws(), 2);
  // Before the next wait the latest message is drawn.
  s.feed({" "});
  s.ui->read_key();
  EXPECT_EQ("\nx\n\nNo: 1000\n@1,0", s.frame());
}

}  // namespace
}  // namespace platform::editor
