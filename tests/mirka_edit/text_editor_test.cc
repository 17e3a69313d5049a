// mirka-edit driven by fed key bytes: whole frames, saved bytes, the add-in
// hand-over and its undo.
#include "editors/mirka-edit/text_editor.h"

#include <gtest/gtest.h>

#include "tests/support/scratch.h"

namespace mirka_edit {
namespace {

using platform::editor::Position;
using platform::terminal::FedKeyBytes;
using testing_support::sjis;

struct Harness {
  DisplayCodec codec{"UTF-8"};
  std::string saved;
  int saves = 0;
  std::vector<AddinRequest> requests;
  std::function<AddinResult(const AddinRequest&)> addin;
  std::unique_ptr<TextEditor> editor;

  explicit Harness(const std::string& bytes, int rows = 6, int cols = 20) {
    TextEditorIo io;
    io.save = [this](const std::string& b, std::string&) {
      saved = b;
      ++saves;
      return true;
    };
    io.run_addin = [this](const AddinRequest& r) {
      requests.push_back(r);
      return addin(r);
    };
    editor = std::make_unique<TextEditor>("f.txt", EditBuffer(bytes), codec, io);
    editor->set_size(rows, cols);
  }
  // Feeds bytes as one chunk each; false once the editor wants to end.
  bool keys(const std::vector<std::string>& chunks) {
    FedKeyBytes src;
    for (const auto& c : chunks) src.feed(c);
    while (!src.empty())
      if (!editor->handle_key(platform::terminal::read_key(src))) return false;
    return true;
  }
  std::string frame() {
    const Frame f = editor->draw();
    return f.dump() + "@" + std::to_string(f.cursor_row()) + "," + std::to_string(f.cursor_col());
  }
};

const char kUp[] = "\x1b[A", kDown[] = "\x1b[B", kRight[] = "\x1b[C", kLeft[] = "\x1b[D", kEnd[] = "\x1b[F",
           kHome[] = "\x1b[H", kDel[] = "\x1b[3~";

TEST(TextEditor, TypingMovingAndEditingShowInTheFrame) {
  Harness h("one\r\n" + sjis("日本") + "\r\nlast");
  EXPECT_TRUE(h.keys({kDown, kEnd, "語", kLeft, kLeft, "\x7f", kUp, kRight, "\r", "X"}));
  EXPECT_EQ(
      "o\n"
      "Xne\n"
      "本語\n"
      "last\n"
      "{ f.txt [+]    L2 C2 }\n"
      "^S save  ^Q quit  ^T\n"
      "@1,1",
      h.frame());
  EXPECT_TRUE(h.keys({"\x13"}));
  EXPECT_EQ("o\r\nXne\r\n" + sjis("本語") + "\r\nlast", h.saved);
  EXPECT_FALSE(h.editor->modified());
  // Delete at a line's end joins the next line; Home goes to the start.
  EXPECT_TRUE(h.keys({kEnd, kDel, kHome, kDel}));
  EXPECT_EQ("o\r\nne" + sjis("本語") + "\r\nlast", h.editor->buffer().text());
}

TEST(TextEditor, FilesThatAreNotShiftJisComeBackByteForByte) {
  const std::string cases[] = {
      "",
      "no line end",
      "lf\nonly\n",
      "mixed\r\nends\nand\r",
      std::string("\x81\n\xa0\xfd\xff\x00z\r\n\x86\x44", 11),  // stray lead, bad bytes, NUL, rule
      "\n\n\r\n",
  };
  for (const std::string& bytes : cases) {
    EXPECT_EQ(bytes, EditBuffer(bytes).text());
    Harness h(bytes);
    // Moving over every character and saving changes nothing.
    EXPECT_TRUE(h.keys({kDown, kRight, kRight, kRight, kDown, kEnd, kRight, "\x13"}));
    EXPECT_EQ(bytes, h.saved);
  }
  // An edit next to a lead byte without its trail keeps that byte.
  Harness h(std::string("\x81\nz", 3));
  EXPECT_TRUE(h.keys({kRight, "a", "\x13"}));
  EXPECT_EQ(std::string("\x81"
                        "a\nz",
                        4),
            h.saved);
}

TEST(TextEditor, AddinRunIsOneUndoStep) {
  Harness h("see running dog\r\n");
  h.addin = [](const AddinRequest&) {
    AddinResult r;
    r.ran = r.changed = true;
    r.text = "see running( run ) dog\r\n";
    r.cursor = {0, 11};
    return r;
  };
  EXPECT_TRUE(h.keys({kRight, kRight, kRight, kRight, kRight, "x", "\x14"}));
  ASSERT_EQ(1u, h.requests.size());
  EXPECT_EQ("see rxunning dog\r\n", h.requests[0].text);
  EXPECT_EQ((Position{0, 6}), h.requests[0].cursor);
  EXPECT_EQ(20, h.requests[0].width);
  EXPECT_EQ("see running( run ) dog\r\n", h.editor->buffer().text());
  EXPECT_EQ((Position{0, 11}), h.editor->buffer().cursor());
  // One undo takes back the add-in's whole change, the next the typing.
  EXPECT_TRUE(h.keys({"\x1a"}));
  EXPECT_EQ("see rxunning dog\r\n", h.editor->buffer().text());
  EXPECT_TRUE(h.keys({"\x1a"}));
  EXPECT_EQ("see running dog\r\n", h.editor->buffer().text());
  EXPECT_FALSE(h.editor->modified());
}

TEST(TextEditor, AddinMessageAndCursorOutsideTheText) {
  Harness h("ab\r\ncd\r\n", 6, 50);
  h.addin = [](const AddinRequest& req) {
    AddinResult r;
    r.text = req.text;
    r.cursor = {9, 9};
    r.message = "mirka ended by signal 2; text unchanged";
    return r;
  };
  EXPECT_TRUE(h.keys({"\x14"}));
  EXPECT_EQ((Position{1, 2}), h.editor->buffer().cursor());
  EXPECT_NE(std::string::npos, h.frame().find("mirka ended by signal"));
  EXPECT_TRUE(h.keys({"\x1a"}));  // nothing changed: nothing to undo
  EXPECT_NE(std::string::npos, h.frame().find("Nothing to undo"));
}

TEST(TextEditor, QuitAsksAboutUnsavedChanges) {
  {
    Harness h("t");
    EXPECT_FALSE(h.keys({"\x11"}));  // nothing changed: quits at once
  }
  {
    Harness h("t");
    EXPECT_TRUE(h.keys({"x", "\x11"}));
    EXPECT_NE(std::string::npos, h.frame().find("Save changes"));
    EXPECT_TRUE(h.keys({"\x1b"}));  // stays
    EXPECT_TRUE(h.keys({"\x11"}));
    EXPECT_FALSE(h.keys({"n"}));
    EXPECT_EQ(0, h.saves);
  }
  {
    Harness h("t");
    EXPECT_TRUE(h.keys({"x", "\x11"}));
    EXPECT_FALSE(h.keys({"y"}));
    EXPECT_EQ("xt", h.saved);
  }
}

}  // namespace
}  // namespace mirka_edit
