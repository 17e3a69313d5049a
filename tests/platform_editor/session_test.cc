// The editor session in-process: the stand-in answers through the real
// host-call layer, and the session's files show what it did.
#include "platform/editor/session.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "addin/host/adi.h"
#include "platform/dos/console.h"
#include "platform/editor/session_files.h"
#include "platform/protocol/host_protocol.h"
#include "tests/support/scratch.h"

using namespace addin::host;
using platform::editor::Start;
using testing_support::ScratchDir;

namespace {

// Each test writes session files into a scratch directory, starts a session on them, drives it
// through the Adi_ calls and getch, and finishes it. What the session did is then read back from
// its text, cursor and log files. Those files are compared after finish_session, since that call
// writes the results out.
class Session : public ::testing::Test {
 protected:
  // The tests share one process, so what the host layer cached for an earlier session is dropped
  // before the next one starts.
  void SetUp() override { reset_host_cache(); }
  // Ends a session that a failed ASSERT left open. A test that finished its own session gets a
  // second call here, whose result is ignored.
  void TearDown() override { platform::editor::finish_session(); }

  // Starts a session on text with the other files as given ("" = absent).
  Start start(const std::string& text, const std::string& cursor = "", const std::string& width = "",
              const std::vector<std::string>* input = nullptr) {
    // The text is written even when empty, while the other files are written only when given. A
    // file that a test put into dir_ before calling start therefore stays in force.
    dir_.write("text", text);
    if (!cursor.empty()) dir_.write("cursor", cursor);
    if (!width.empty()) dir_.write("width", width);
    // A null list writes no input file, while an empty list writes an empty one. The two differ:
    // without the file a key read logs "error no terminal", and an empty file is a script with no
    // answers.
    if (input) {
      std::string all;
      for (const auto& l : *input) all += l + "\n";
      dir_.write("input", all);
    }
    return platform::editor::start_session_in(dir_.path(), false);
  }
  Start scripted(const std::string& text, const std::vector<std::string>& input) { return start(text, "", "", &input); }
  // Splits the log at its LFs. A last line without an LF is dropped, so an event cut short shows
  // up as a missing entry.
  std::vector<std::string> log_lines() const {
    std::vector<std::string> out;
    std::string cur;
    for (char c : dir_.read("log")) {
      if (c == '\n') {
        out.push_back(cur);
        cur.clear();
      } else {
        cur.push_back(c);
      }
    }
    return out;
  }
  // Fetches the block again on each call and dereferences it unchecked, so it needs a session that
  // started as ready.
  const EDITINFO& ei() { return *edit_info(Adi_GetEditInfo()); }
  const BLOCKINFO& bi() { return *block_info(Adi_GetBlockInfo()); }

  ScratchDir dir_;
};

TEST_F(Session, AnswersTheRegisterLevelCalls) {
  // The cursor file counts line and column from 1, the info blocks from 0: "2 6" shows below as
  // nLineNo 1 and nCursorX 5. The third line has no line end but counts in nTotalLine.
  ASSERT_EQ(Start::kReady, start("ab\x82\xA0z\r\nline two\r\nthird", "2 6\n", "37\n"));
  ASSERT_EQ(1, Adi_Stat());
  EXPECT_EQ(0x454C, ELreg.ax);
  EXPECT_EQ(1, jMajor);
  EXPECT_EQ(0, jMinor);

  // Both pointers are taken once and read again after later calls, so the session must update the
  // blocks at the same addresses.
  const EDITINFO* e = edit_info(Adi_GetEditInfo());
  const BLOCKINFO* b = block_info(Adi_GetBlockInfo());
  ASSERT_NE(nullptr, e);
  ASSERT_NE(nullptr, b);
  EXPECT_EQ(37, e->nWidth);
  EXPECT_EQ(5, e->nCursorX);
  EXPECT_EQ(0, e->nEditBeg);
  EXPECT_EQ(1, b->nLineNo);
  EXPECT_EQ(3, b->nTotalLine);

  LineBuffer line;
  Adi_GetL(line, 1);
  EXPECT_STREQ("ab\x82\xA0z", line.data());
  // Column 4 is the trail byte A0h, so the cursor goes back to the lead byte at offset 2, and
  // Adi_GetC gives the pair whole as 82A0h.
  Adi_SetCursor(1, 4);        // inside the double-byte character
  EXPECT_EQ(2, e->nCursorX);  // read in place, kept current
  EXPECT_EQ(0, b->nLineNo);
  EXPECT_EQ(0x82A0, Adi_GetC());
  // Steps count characters, not bytes: the first goes from offset 2 to 4 over the double-byte
  // character, the second to 5 over "z". At the line end Adi_GetC gives 0Dh, and one more step
  // lands on the start of the next line.
  Adi_Cmd(kCmdCursorRight, 2);
  EXPECT_EQ(5, e->nCursorX);
  EXPECT_EQ(0x0D, Adi_GetC());
  Adi_Cmd(kCmdCursorRight, 1);
  EXPECT_EQ(1, b->nLineNo);
  EXPECT_EQ(0, e->nCursorX);
  // The bare LF breaks the line, and the saved text has CR LF there like its neighbours. The
  // cursor ends at the start of the line after "new", which the cursor file gives as "3 1".
  Adi_InpS("new\n");
  EXPECT_EQ(2, b->nLineNo);
  EXPECT_EQ(4, b->nTotalLine);
  EXPECT_EQ(0xFF, Adi_MakeColor(0xF, 0xF));

  ASSERT_EQ(0, platform::editor::finish_session());
  EXPECT_EQ("ab\x82\xA0z\r\nnew\r\nline two\r\nthird", dir_.read("text"));
  EXPECT_EQ("3 1\n", dir_.read("cursor"));
}

TEST_F(Session, ListAndItsRemovalAtWidthTenThroughTheLayer) {
  ASSERT_EQ(Start::kReady, start("the word\r\nnext\r\n", "1 5\n", "10\n"));
  const char rule[] = "\x86\x44";
  const char disp[] = "alpha,beta,gamma,delta";
  Adi_SysCmd(kSysEditStart);
  Adi_SysCmd(kSysEditsFollow);
  Adi_SetCursor(2, 1);
  for (const char* piece : {"rule", "list", "rule"}) {
    if (std::string(piece) == "list") {
      Adi_InpS(disp);
      Adi_InpS(",");
    } else {
      // Nine double-byte characters are 18 bytes, more than the width of 10, so one rule line does
      // not fit one row of the window.
      for (int i = 0; i < 9; ++i) Adi_InpS(rule);
    }
    Adi_Cmd(kCmdLineBreak, 1);
  }
  Adi_SetCursor(2, 1);
  Adi_Cmd(kCmdMarkBegin, 1);
  // The list without its closing comma is 22 bytes, so the count is 22 / 10 + 2 = 4. With that
  // count the block must take the three inserted lines and leave "next" alone, as the comparison
  // of the whole text shows.
  Adi_Cmd(kCmdCursorDown, static_cast<uint16_t>(std::strlen(disp) / 10 + 2));
  Adi_Cmd(kCmdMarkEnd, 1);
  Adi_Cmd(kCmdBlockDelete, 1);
  Adi_SysCmd(kSysRefresh);
  Adi_SysCmd(kSysEditsDone);
  // Column 9 is just after the eight letters of "the word". Setting it last makes the saved cursor
  // independent of where the deletion left it.
  Adi_SetCursor(1, 9);
  ASSERT_EQ(0, platform::editor::finish_session());
  EXPECT_EQ("the word\r\nnext\r\n", dir_.read("text"));
  EXPECT_EQ("1 9\n", dir_.read("cursor"));
}

TEST_F(Session, ScriptedAnswersAreTakenInOrder) {
  // An unknown answer is logged and passed over, and the same request goes on to the next one. A
  // known answer of the wrong kind is used up by the request it does not fit. Keywords are
  // case-sensitive, so "KEY 20" counts as unknown.
  ASSERT_EQ(Start::kReady,
            scripted("w\r\n", {"yes", "bogus", "key 0D", "line abc", "menu 2", "cancel", "KEY 20", "key 2a"}));
  EXPECT_EQ(1, Adi_YesNo(" Register ? ", 1));
  // "bogus" is met here, when the key is asked for, so its error stands in the log between the
  // question and the key.
  EXPECT_EQ(0x0D, platform::dos::getch());
  char buf[1600] = "word ";
  Adi_SGetS(buf, "prompt", 78, 160, 0);
  EXPECT_STREQ("abc", buf);
  USERMENU menu;
  Adi_Menu_SetTitle(menu, "Select");
  Adi_Menu_AddItem(menu, "one");
  // The item holds one backslash, which the log doubles, since a backslash there begins an escape
  // such as \r.
  Adi_Menu_AddItem(menu, "tw\\o");
  Adi_Menu_AddItem(menu, "three");
  int item = 0;
  // A choice returns 0 and sets the item, counted from 1. A cancel returns nonzero and leaves the
  // item as it was, which is why it is set to 0 before the second run.
  EXPECT_EQ(0, Adi_Menu_Exec(menu, item));
  EXPECT_EQ(2, item);
  EXPECT_EQ(0x1B, platform::dos::getch());  // "cancel" is no key: used up, Esc
  EXPECT_EQ(0x2A, platform::dos::getch());  // after the unknown "KEY 20"
  // Used up: no, buffer unchanged, menu cancelled, Esc.
  EXPECT_EQ(0, Adi_YesNo("again", 1));
  std::strcpy(buf, "kept ");
  EXPECT_NE(0xFFFF, Adi_SGetS(buf, "p", 78, 160, 0));
  EXPECT_STREQ("kept ", buf);
  item = 0;
  EXPECT_NE(0, Adi_Menu_Exec(menu, item));
  EXPECT_EQ(0, item);
  EXPECT_EQ(0x1B, platform::dos::getch());
  ASSERT_EQ(0, platform::editor::finish_session());

  // Requests are logged with their texts, but only key reads also log the answer, as the code
  // returned in lower-case hex. The yes, the typed line and the chosen item leave no entry of
  // their own.
  const std::vector<std::string> want = {
      "yesno  Register ? ",
      "error unknown answer: bogus",
      "key 0d",
      "sgets prompt",
      "buffer word ",
      "menu Select",
      "item one",
      "item tw\\\\o",
      "item three",
      "error answer \"cancel\" does not fit a key read",
      "key 1b",
      "error unknown answer: KEY 20",
      "key 2a",
      "yesno again",
      "sgets p",
      "buffer kept ",
      "menu Select",
      "item one",
      "item tw\\\\o",
      "item three",
      "key 1b",
  };
  EXPECT_EQ(want, log_lines());
  EXPECT_EQ("w\r\n", dir_.read("text"));
}

TEST_F(Session, LineInputAndMenuEdges) {
  // CR LF input lines, blank lines skipped, a long line cut at a character
  // boundary to the line's most bytes.
  dir_.write("input", "line \x82\xA0\x82\xA0\x82\xA0\r\n\r\n  \ncancel\nline\nmenu 4\nmenu cancel\nno \n");
  // No input list is passed, so start leaves the file written above, with its CR LF and blank
  // lines, as it is.
  ASSERT_EQ(Start::kReady, start("w"));
  char buf[1600] = "word ";
  Adi_SGetS(buf, "p", 78, 5, 0);
  EXPECT_STREQ("\x82\xA0\x82\xA0", buf);  // 5 bytes of room: two characters
  std::strcpy(buf, "word ");
  EXPECT_EQ(0xFFFF, Adi_SGetS(buf, "p", 78, 160, 0));
  EXPECT_STREQ("word ", buf);
  // "line" with nothing after it confirms an empty line and so empties the buffer, whereas the
  // cancel before it returned 0xFFFF and kept the old text.
  Adi_SGetS(buf, "p", 78, 160, 0);
  EXPECT_STREQ("", buf);
  USERMENU menu;
  Adi_Menu_SetTitle(menu, "Select");
  Adi_Menu_AddItem(menu, "a");
  Adi_Menu_AddItem(menu, "b");
  int item = 0;
  EXPECT_EQ(1, Adi_Menu_Exec(menu, item));  // item 4 of 2: an error, a cancel
  EXPECT_EQ(0, item);
  EXPECT_EQ(1, Adi_Menu_Exec(menu, item));
  EXPECT_EQ(0, Adi_YesNo("q", 1));
  ASSERT_EQ(0, platform::editor::finish_session());
  const auto log = log_lines();
  EXPECT_NE(log.end(), std::find(log.begin(), log.end(), "error menu 4 is not an item (1 to 2)"));
}

TEST_F(Session, LineInputKeepsTheLinesMostBytesAndItsNul) {
  const std::string dbcs = "\x82\xA0";
  // The room is 160 bytes, not counting the NUL. 158 letters and a double-byte character fill it
  // exactly; 159 letters and the character would need 161, so the character is dropped whole and
  // 159 bytes remain.
  const struct {
    std::string line, kept;
  } cases[] = {
      {std::string(159, 'a'), std::string(159, 'a')},
      {std::string(160, 'a'), std::string(160, 'a')},
      {std::string(161, 'a'), std::string(160, 'a')},
      {std::string(157, 'a') + dbcs, std::string(157, 'a') + dbcs},
      {std::string(158, 'a') + dbcs, std::string(158, 'a') + dbcs},
      {std::string(159, 'a') + dbcs, std::string(159, 'a')},  // the character does not fit whole
  };
  // All the lines go into one script before the start, and the loop below takes them in the same
  // order, one for each case.
  std::string input;
  for (const auto& c : cases) input += "line " + c.line + "\n";
  dir_.write("input", input);
  ASSERT_EQ(Start::kReady, start("w"));
  for (const auto& c : cases) {
    char buf[1600];
    // The fill shows any write past the end: for 160 kept bytes the NUL is at index 160, and index
    // 161 must still hold 'x'.
    std::memset(buf, 'x', sizeof buf);
    std::strcpy(buf, "word ");
    EXPECT_EQ(c.kept.size(), Adi_SGetS(buf, "p", 78, 160, 0)) << c.line.size();
    EXPECT_EQ(c.kept, std::string(buf)) << c.line.size();
    EXPECT_EQ('x', buf[c.kept.size() + 1]) << "nothing written past the NUL";
  }
}

TEST_F(Session, InsertedTextEndingInALoneLeadByteKeepsTheCursorAfterIt) {
  // The decoration written after a meaning whose last character is cut.
  const std::string meaning = "\x83\x8D\x83\x62\x83";  // ロッ and a lone 83h
  // The lone 83h could pair with whatever follows it. 40h is a valid trail byte, so 83h 40h would
  // read as one character, and a cursor set back to its start would put " )" before the 83h. The
  // last case has nothing after it.
  const struct {
    std::string after, want;
  } cases[] = {
      {" here", "run( " + meaning + " ) here"},
      {"\x40here", "run( " + meaning + " )\x40here"},
      {"", "run( " + meaning + " )"},
  };
  for (const auto& c : cases) {
    ScratchDir d;
    d.write("text", "run" + c.after);
    d.write("cursor", "1 4\n");
    ASSERT_EQ(Start::kReady, platform::editor::start_session_in(d.path(), false));
    // SetUp resets the cache once for the whole test, but this loop opens a session for each case.
    reset_host_cache();
    Adi_InpS("( ");
    Adi_InpS(meaning.c_str());
    // Three bytes of "run", two of "( " and five of the meaning put the cursor at offset 10.
    EXPECT_EQ(3 + 2 + meaning.size(), edit_info(Adi_GetEditInfo())->nCursorX) << c.after;
    Adi_InpS(" )");
    ASSERT_EQ(0, platform::editor::finish_session());
    EXPECT_EQ(c.want, d.read("text"));
  }
}

TEST_F(Session, LogEscapesAndKeywords) {
  // The full comparison below fails if any of this earlier content survives the start.
  dir_.write("log", "old contents\n");
  ASSERT_EQ(Start::kReady, scripted("w", {}));
  Adi_Print(" MIRKA", 14, 0);
  Adi_Msg("a\\b\r\nc\x83\x5C", 1);  // 83h 5Ch: a trail byte 5Ch is escaped too
  Adi_Msg("", 0);
  // An unknown command is logged with its number in hex, and the session still finishes with
  // status 0.
  Adi_Cmd(0x9999, 1);
  ASSERT_EQ(0, platform::editor::finish_session());
  const std::vector<std::string> want = {
      "print  MIRKA",
      "msg1 a\\\\b\\r\\nc\x83\\\\",
      "msg0 ",
      "error unknown editor command 9999h",
  };
  EXPECT_EQ(want, log_lines());
}

TEST(SessionLog, StartsEmptyAndNeverThroughASymlinkOnDiskAndInMemory) {
  // The log is emptied one way on a disk and another in memory (tmpfs).
  std::vector<std::string> bases = {""};
  struct stat shm;
  // Without a writable /dev/shm directory just the default base is run.
  if (stat("/dev/shm", &shm) == 0 && S_ISDIR(shm.st_mode) && access("/dev/shm", W_OK) == 0) bases.push_back("/dev/shm");
  for (const std::string& base : bases) {
    const char* old_tmp = std::getenv("TMPDIR");
    const std::string saved = old_tmp ? old_tmp : "";
    // TMPDIR is changed only while the two scratch directories are made, then restored or unset as
    // it was, so that later tests do not inherit it.
    if (!base.empty()) setenv("TMPDIR", base.c_str(), 1);
    ScratchDir session, other;
    if (!base.empty()) {
      if (old_tmp)
        setenv("TMPDIR", saved.c_str(), 1);
      else
        unsetenv("TMPDIR");
    }
    other.write("precious", "keep me\n");
    for (const bool link : {false, true}) {
      session.write("text", "w");
      session.write("input", "");
      // The second round finds the first round's log here, and symlink() fails on a name that
      // exists. In the first round there is nothing to remove, and the result is ignored.
      std::remove(session.file("log").c_str());
      if (link)
        ASSERT_EQ(0, symlink(other.file("precious").c_str(), session.file("log").c_str()));
      else
        session.write("log", "old events\n");
      ASSERT_EQ(Start::kReady, platform::editor::start_session_in(session.path(), false)) << base;
      reset_host_cache();
      Adi_Msg("hello", 1);
      ASSERT_EQ(0, platform::editor::finish_session());
      EXPECT_EQ("msg1 hello\n", session.read("log")) << base << link;
      struct stat st;
      // lstat looks at the name itself. stat would follow a link left in place and report its
      // regular target, hiding the failure.
      ASSERT_EQ(0, lstat(session.file("log").c_str(), &st));
      EXPECT_TRUE(S_ISREG(st.st_mode)) << base;
      EXPECT_EQ("keep me\n", other.read("precious")) << base;
    }
  }
}

TEST(SessionLog, ADeviceOrAFifoIsWrittenToNeverRemoved) {
  ScratchDir session;
  session.write("text", "w");
  session.write("input", "");
  // A FIFO with a reader gets the events.
  ASSERT_EQ(0, mkfifo(session.file("log").c_str(), 0600));
  // The reading end is opened first, so that the session's writes have a reader. O_NONBLOCK is
  // needed because a plain read-only open waits for a writer, and the writer comes later on this
  // same thread.
  const int reader = open(session.file("log").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_LE(0, reader);
  ASSERT_EQ(Start::kReady, platform::editor::start_session_in(session.path(), false));
  reset_host_cache();
  Adi_Msg("hello", 1);
  ASSERT_EQ(0, platform::editor::finish_session());
  char buf[64] = {};
  // "msg1 hello" and its LF are 11 bytes. They wait in the FIFO after the session has closed it,
  // because the reader is still open.
  EXPECT_EQ(11, read(reader, buf, sizeof buf));
  EXPECT_STREQ("msg1 hello\n", buf);
  close(reader);
  struct stat st;
  ASSERT_EQ(0, lstat(session.file("log").c_str(), &st));
  EXPECT_TRUE(S_ISFIFO(st.st_mode));

  // A null device of its own (only root may make one): still a device after.
  ASSERT_EQ(0, unlink(session.file("log").c_str()));
  // A user who may not make device nodes leaves here, and the test passes on its FIFO half alone.
  if (mknod(session.file("log").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) return;
  ASSERT_EQ(Start::kReady, platform::editor::start_session_in(session.path(), false));
  Adi_Msg("gone", 1);
  ASSERT_EQ(0, platform::editor::finish_session());
  ASSERT_EQ(0, lstat(session.file("log").c_str(), &st));
  EXPECT_TRUE(S_ISCHR(st.st_mode));
}

TEST_F(Session, WithoutInputAndTerminalTheRunIsScriptedWithNoAnswers) {
  ASSERT_EQ(Start::kReady, start("w"));
  // The read returns Esc at once, as with a script that has run out, so a run without a terminal
  // does not hang on a key.
  EXPECT_EQ(0x1B, platform::dos::getch());
  ASSERT_EQ(0, platform::editor::finish_session());
  EXPECT_EQ((std::vector<std::string>{"error no terminal", "key 1b"}), log_lines());
}

TEST_F(Session, TextIsRewrittenOnlyWhenItsBytesChanged) {
  ASSERT_EQ(Start::kReady, start("same\n", "1 3\n"));
  struct stat before;
  // The inode number is kept for comparison. A rewrite renames a new file into place, which would
  // give the name another inode even if the bytes were equal.
  ASSERT_EQ(0, stat(dir_.file("text").c_str(), &before));
  Adi_SetCursor(1, 5);
  Adi_InpS("x");
  Adi_Cmd(kCmdCursorLeft, 1);
  Adi_Cmd(kCmdMarkBegin, 1);
  Adi_Cmd(kCmdCursorRight, 1);
  // Takes out the "x" inserted above, so the buffer was edited but its bytes are again those of
  // the file.
  Adi_Cmd(kCmdBlockDelete, 1);
  Adi_SetCursor(2, 1);  // a created line, still empty at the end
  ASSERT_EQ(0, platform::editor::finish_session());
  struct stat after;
  ASSERT_EQ(0, stat(dir_.file("text").c_str(), &after));
  EXPECT_EQ(before.st_ino, after.st_ino) << "equal bytes: text untouched";
  EXPECT_EQ("same\n", dir_.read("text"));
  EXPECT_EQ("1 5\n", dir_.read("cursor"));  // the dropped line's cursor: end of the last line

  ASSERT_EQ(Start::kReady, start("same\n", "1 1\n"));
  Adi_InpS("new ");
  ASSERT_EQ(0, platform::editor::finish_session());
  EXPECT_EQ("new same\n", dir_.read("text"));
  EXPECT_EQ("1 5\n", dir_.read("cursor"));
}

TEST_F(Session, AFailedWriteIsReportedWithStatusOne) {
  ASSERT_EQ(Start::kReady, start("old\n"));
  Adi_InpS("changed ");
  // A non-empty directory in the way: the rename cannot replace it.
  ASSERT_EQ(0, std::remove(dir_.file("text").c_str()));
  ASSERT_EQ(0, mkdir(dir_.file("text").c_str(), 0755));
  dir_.write("text/keep", "x");
  testing::internal::CaptureStderr();
  EXPECT_EQ(1, platform::editor::finish_session());
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(std::string::npos, err.find("cannot write")) << err;
  EXPECT_EQ(1, std::count(err.begin(), err.end(), '\n'));
  EXPECT_EQ("x", dir_.read("text/keep"));
}

TEST_F(Session, UnusableSessionsSayWhyOnOneLine) {
  // The cursor cases are a non-number, a zero where counting starts at 1, a missing column and a
  // field too many. The widths lie on both sides of the range or carry trailing words.
  const struct {
    const char* what;
    std::string cursor, width;
  } cases[] = {
      {"malformed cursor", "x 1\n", ""},
      {"malformed cursor", "0 1\n", ""},
      {"malformed cursor", "1\n", ""},
      {"malformed cursor", "1 2 3\n", ""},
      {"width", "", "9\n"},
      {"width", "", "1001\n"},
      {"width", "", "80 columns\n"},
  };
  for (const auto& c : cases) {
    ScratchDir d;
    d.write("text", "w\n");
    if (!c.cursor.empty()) d.write("cursor", c.cursor);
    if (!c.width.empty()) d.write("width", c.width);
    testing::internal::CaptureStderr();
    EXPECT_EQ(Start::kUnusable, platform::editor::start_session_in(d.path(), false)) << c.what;
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, err.find(c.what)) << err;
    EXPECT_EQ(1, std::count(err.begin(), err.end(), '\n')) << err;
    EXPECT_EQ(0, Adi_Stat()) << "runs as outside the editor";
  }

  ScratchDir none;
  testing::internal::CaptureStderr();
  EXPECT_EQ(Start::kUnusable, platform::editor::start_session_in(none.file("missing"), false));
  EXPECT_EQ(Start::kUnusable, platform::editor::start_session_in(none.path(), false));  // no text
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(std::string::npos, err.find("no such session directory")) << err;
  EXPECT_NE(std::string::npos, err.find("no text file")) << err;

  ScratchDir unreadable;
  unreadable.write("text", "w\n");
  // An input that exists but cannot be read makes the session unusable. It is not taken for an
  // absent file, which would start a run with no answers.
  ASSERT_EQ(0, mkdir(unreadable.file("input").c_str(), 0755));
  testing::internal::CaptureStderr();
  EXPECT_EQ(Start::kUnusable, platform::editor::start_session_in(unreadable.path(), false));
  EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find("input: Is a directory"));

  // A FIFO would wait for a writer that never comes.
  ScratchDir fifo;
  fifo.write("text", "w\n");
  ASSERT_EQ(0, mkfifo(fifo.file("input").c_str(), 0600));
  testing::internal::CaptureStderr();
  EXPECT_EQ(Start::kUnusable, platform::editor::start_session_in(fifo.path(), false));
  EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find("input: not a regular file"));

  ScratchDir big;
  // 65535 line ends are accepted. The "x" added below opens one more line after the last of them
  // and is refused, with the limit named in the message.
  big.write("text", std::string(65535, '\n'));
  EXPECT_EQ(Start::kReady, platform::editor::start_session_in(big.path(), false));
  platform::editor::finish_session();
  big.write("text", std::string(65535, '\n') + "x");
  testing::internal::CaptureStderr();
  EXPECT_EQ(Start::kUnusable, platform::editor::start_session_in(big.path(), false));
  EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find("65535"));
}

TEST_F(Session, StartCursorMayStandPastTheLineEnd) {
  ASSERT_EQ(Start::kReady, start("ab\r\ncd\r\n", "9 1600\n"));
  EXPECT_EQ(1, bi().nLineNo);
  EXPECT_EQ(1599, ei().nCursorX);
  EXPECT_EQ(0x0D, Adi_GetC());
  ASSERT_EQ(0, platform::editor::finish_session());
  EXPECT_EQ("2 1600\n", dir_.read("cursor"));
}

// The editor's side: the session it makes is one the add-in's run can use,
// and what the run leaves is taken back.
TEST(EditorSide, HandOverAndTakeBack) {
  ScratchDir parent;
  platform::editor::SessionHandOver h{"a\r\nbc\r\n", 2, 3, 40};
  std::string dir, problem;
  ASSERT_TRUE(platform::editor::create_session(parent.path(), h, dir, problem)) << problem;
  EXPECT_EQ("a\r\nbc\r\n", testing_support::read_file(dir + "/text"));
  EXPECT_EQ("2 3\n", testing_support::read_file(dir + "/cursor"));
  EXPECT_EQ("40\n", testing_support::read_file(dir + "/width"));
  struct stat st;
  ASSERT_EQ(0, stat(dir.c_str(), &st));
  EXPECT_EQ(0700u, st.st_mode & 0777) << "private to the user";

  ASSERT_EQ(Start::kReady, platform::editor::start_session_in(dir, false));
  reset_host_cache();
  Adi_InpS("X");
  ASSERT_EQ(0, platform::editor::finish_session());
  platform::editor::SessionHandOver back = h;
  platform::editor::read_session_back(dir, back);
  EXPECT_EQ("a\r\nbcX\r\n", back.text);
  EXPECT_EQ(2u, back.line);
  EXPECT_EQ(4u, back.column);

  // A malformed cursor leaves the cursor as it was handed over.
  testing_support::write_file(dir + "/cursor", "garbage");
  // Starts again from the handed-over values; otherwise the 4 from the first reading would hide
  // whether column 3 was left alone.
  back = h;
  platform::editor::read_session_back(dir, back);
  EXPECT_EQ(3u, back.column);
  platform::editor::remove_session(dir);
  EXPECT_NE(0, stat(dir.c_str(), &st));

  // A parent that does not exist gives false and a problem text that names the path.
  EXPECT_FALSE(platform::editor::create_session(parent.file("missing"), h, dir, problem));
  EXPECT_NE(std::string::npos, problem.find("missing")) << problem;
}

}  // namespace
