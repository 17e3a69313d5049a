// Where mirka finds its settings (the current directory, $MIRKA_CFG, the
// user's config directory, none), names counted from the settings' place
// and from "~/", and dictionaries the user cannot write: the index in the
// cache directory, registration refused with a message.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/scratch.h"
#include "tests/support/session_run.h"

namespace {

namespace fs = std::filesystem;
using testing_support::bin_path;
using testing_support::read_file;
using testing_support::ScratchDir;
using testing_support::write_file;

struct Outcome {
  int status = -1;
  std::string text, log, err;
  bool logged(const std::string& line) const {
    size_t at = 0;
    while (at <= log.size()) {
      const size_t lf = log.find('\n', at);
      if (log.compare(at, (lf == std::string::npos ? log.size() : lf) - at, line) == 0) return true;
      if (lf == std::string::npos) break;
      at = lf + 1;
    }
    return false;
  }
  bool built() const { return log.find("msg0 Now formatting indexfile.") != std::string::npos; }
};

// A home directory, a current directory and an editor session on the word
// "run", all in one scratch directory; mirka runs with exactly the
// variables given (HOME and the base directories among them).
struct Place {
  ScratchDir root;
  std::string home = root.file("home"), cwd = root.file("cwd"), session = root.file("session");
  bool as_nobody = false;  // root writes everything: a read-only test runs as nobody

  Place() {
    for (const std::string& d : {home, cwd, session}) fs::create_directories(d);
    write_file(session + "/text", "run\r\n");
    write_file(session + "/cursor", "1 1\n");
    write_file(session + "/input", "yes\nline run x\n");
  }
  // A dictionary whose one meaning names where it is, with empty rules.
  static void dictionary(const std::string& dir, const std::string& base, const std::string& meaning) {
    fs::create_directories(dir);
    write_file(dir + "/" + base + ".dic", "run " + meaning + "\r\n");
    write_file(dir + "/r.syn", "");
  }
  Outcome run(const std::vector<std::string>& vars) const {
    std::string cmd = "cd '" + cwd + "' && env -i PATH=/usr/bin:/bin ADI_SESSION='" + session + "'";
    for (const std::string& v : vars) cmd += " '" + v + "'";
    if (as_nobody && geteuid() == 0) cmd += " setpriv --reuid=65534 --regid=65534 --clear-groups";
    cmd += " '" + bin_path("mirka") + "' </dev/null 2>'" + root.file("err") + "'";
    const int st = std::system(cmd.c_str());
    Outcome o;
    o.status = st != -1 && WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    o.text = read_file(session + "/text");
    o.log = read_file(session + "/log");
    o.err = read_file(root.file("err"));
    write_file(session + "/text", "run\r\n");
    return o;
  }
};

std::string cfg(const std::string& pass, const std::string& dic = "d") {
  return "Dic_Pass=" + pass + "\r\nDic_1=" + dic + "\r\nSyn=r\r\n";
}

TEST(SettingsPlace, CurrentDirectoryThenVariableThenUserConfigThenNone) {
  struct Case {
    bool here, variable, user;
    std::string text;  // the run's text afterwards, or "" for the message
  } cases[] = {
      {true, true, true, "run( HERE )\r\n"},
      {false, true, true, "run( VARIABLE )\r\n"},
      {false, false, true, "run( USER )\r\n"},
      {false, false, false, ""},
  };
  for (const Case& c : cases) {
    Place p;
    const std::string var_dir = p.root.file("elsewhere"), user_dir = p.root.file("xdg/mirka");
    if (c.here) {
      write_file(p.cwd + "/MIRKA.CFG", cfg(""));
      Place::dictionary(p.cwd, "d", "HERE");
    }
    Place::dictionary(var_dir, "d", "VARIABLE");
    write_file(var_dir + "/settings.cfg", cfg(""));
    if (c.user) {
      Place::dictionary(user_dir, "d", "USER");
      write_file(user_dir + "/MIRKA.CFG", cfg(""));
    }
    std::vector<std::string> vars = {"HOME=" + p.home, "XDG_CONFIG_HOME=" + p.root.file("xdg")};
    if (c.variable) vars.push_back("MIRKA_CFG=" + var_dir + "/settings.cfg");
    const Outcome o = p.run(vars);
    EXPECT_EQ(0, o.status) << o.err;
    if (!c.text.empty()) {
      EXPECT_EQ(c.text, o.text) << o.log;
    } else {
      EXPECT_TRUE(
          o.logged("msg0 MIRKA.CFG can't open ! Run scripts/dictionaries.sh or set MIRKA_CFG (none of ./MIRKA.CFG, " +
                   p.root.file("xdg") + "/mirka/MIRKA.CFG)"))
          << o.log;
      EXPECT_EQ("run\r\n", o.text);
    }
  }
}

TEST(SettingsPlace, DefaultUserConfigIsUnderHomeAndAMissingVariableFileIsNamed) {
  Place p;
  Place::dictionary(p.home + "/.config/mirka", "d", "HOME");
  write_file(p.home + "/.config/mirka/MIRKA.CFG", cfg(""));
  EXPECT_EQ("run( HOME )\r\n", p.run({"HOME=" + p.home}).text);
  // The home directory is shown as "~" in the places looked at.
  fs::remove(p.home + "/.config/mirka/MIRKA.CFG");
  EXPECT_TRUE(p.run({"HOME=" + p.home})
                  .logged("msg0 MIRKA.CFG can't open ! Run scripts/dictionaries.sh or set MIRKA_CFG (none of "
                          "./MIRKA.CFG, ~/.config/mirka/MIRKA.CFG)"));

  const Outcome o = p.run({"HOME=" + p.home, "MIRKA_CFG=" + p.root.file("missing.cfg")});
  // A long name loses its leading directories, so the message fits the
  // message line.
  EXPECT_NE(std::string::npos, o.log.find("missing.cfg: No such file or directory)\n")) << o.log;
  EXPECT_NE(std::string::npos, o.log.find("msg0 MIRKA.CFG can't open ! (")) << o.log;
  EXPECT_EQ("run\r\n", o.text);
}

TEST(SettingsPlace, NamesCountFromTheSettingsFileAndTildeIsHome) {
  struct Case {
    std::string pass;     // Dic_Pass of a settings file named by $MIRKA_CFG
    std::string dic_dir;  // where the dictionary is, under the scratch root
  } cases[] = {
      {"", "conf"},                // empty: the settings file's own directory
      {"dics/", "conf/dics"},      // relative: below it
      {"~/words/", "home/words"},  // the home directory
  };
  for (const Case& c : cases) {
    Place p;
    Place::dictionary(p.root.file(c.dic_dir), "d", "FOUND");
    fs::create_directories(p.root.file("conf"));
    write_file(p.root.file("conf/MIRKA.CFG"), cfg(c.pass));
    const Outcome o = p.run({"HOME=" + p.home, "MIRKA_CFG=" + p.root.file("conf/MIRKA.CFG")});
    EXPECT_EQ("run( FOUND )\r\n", o.text) << c.pass << "\n" << o.log;
    EXPECT_TRUE(fs::exists(p.root.file(c.dic_dir + "/d.idx"))) << c.pass;
  }
  // In the current directory's settings "~/" is the home directory too,
  // and a relative prefix stays relative to the current directory.
  Place p;
  Place::dictionary(p.home + "/w", "d", "TILDE");
  write_file(p.cwd + "/MIRKA.CFG", cfg("~/w/"));
  EXPECT_EQ("run( TILDE )\r\n", p.run({"HOME=" + p.home}).text);
}

// Everything in the scratch directory open to nobody, except what the test
// makes read-only.
void open_to_all(const std::string& root) {
  for (const auto& e : fs::recursive_directory_iterator(root)) chmod(e.path().c_str(), e.is_directory() ? 0777 : 0666);
  chmod(root.c_str(), 0777);
}

bool nobody_cannot_write(const std::string& dir) {
  if (geteuid() != 0) return access(dir.c_str(), W_OK) != 0;
  const pid_t pid = fork();
  if (pid == 0) _exit(setgid(65534) == 0 && setuid(65534) == 0 && access(dir.c_str(), W_OK) != 0 ? 0 : 1);
  int st = 0;
  waitpid(pid, &st, 0);
  return WIFEXITED(st) && WEXITSTATUS(st) == 0;
}

std::vector<std::string> cached_indexes(const std::string& cache) {
  std::vector<std::string> names;
  if (fs::exists(cache + "/mirka"))
    for (const auto& e : fs::directory_iterator(cache + "/mirka"))
      if (e.path().extension() == ".idx") names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(ReadOnlyDictionary, IndexGoesToTheCacheOnePerDirectoryAndRegistrationIsRefused) {
  Place p;
  p.as_nobody = true;
  const std::string shared1 = p.root.file("share1"), shared2 = p.root.file("share2"), cache = p.root.file("cache");
  Place::dictionary(shared1, "d", "ONE");
  Place::dictionary(shared2, "d", "TWO");
  write_file(p.cwd + "/MIRKA.CFG", cfg(shared1 + "/"));
  fs::create_directories(cache);
  open_to_all(p.root.path());
  chmod(shared1.c_str(), 0555);
  chmod(shared2.c_str(), 0555);
  chmod((shared1 + "/d.dic").c_str(), 0444);
  chmod((shared2 + "/d.dic").c_str(), 0444);
  if (!nobody_cannot_write(shared1)) GTEST_SKIP() << "no user here is kept from writing the scratch directory";
  const std::vector<std::string> vars = {"HOME=" + p.home, "XDG_CACHE_HOME=" + cache};

  Outcome o = p.run(vars);
  EXPECT_EQ("run( ONE )\r\n", o.text) << o.log << o.err;
  EXPECT_TRUE(o.built());
  EXPECT_FALSE(fs::exists(shared1 + "/d.idx"));
  ASSERT_EQ(1u, cached_indexes(cache).size());
  const std::string first = cached_indexes(cache)[0];
  EXPECT_EQ(0u, first.rfind("d-", 0)) << first;
  EXPECT_EQ(".idx", first.substr(first.size() - 4)) << first;

  o = p.run(vars);  // the cached index is current: no build
  EXPECT_EQ("run( ONE )\r\n", o.text);
  EXPECT_FALSE(o.built()) << o.log;

  write_file(p.cwd + "/MIRKA.CFG", cfg(shared2 + "/"));
  o = p.run(vars);  // the same name elsewhere gets an index of its own
  EXPECT_EQ("run( TWO )\r\n", o.text) << o.log;
  EXPECT_EQ(2u, cached_indexes(cache).size());

  // A word the dictionary lacks: nothing asked, nothing written, and why.
  write_file(p.session + "/text", "walk\r\n");
  const std::string before = read_file(shared2 + "/d.dic");
  o = p.run(vars);
  EXPECT_TRUE(o.logged("msg0 Dictionary is read-only ! Nothing registered. (d.dic: Permission denied)")) << o.log;
  EXPECT_FALSE(o.logged("yesno  Register ? ")) << o.log;
  EXPECT_EQ(before, read_file(shared2 + "/d.dic"));
}

// A shared dictionary whose owner built its index beside it: a user who
// can write neither the directory nor a cache uses that index while it is
// current, and is told where the cache is and what to do once it is not.
TEST(ReadOnlyDictionary, ACurrentIndexBesideASharedDictionaryIsUsedWithoutACache) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to build as the owner and look up as nobody";
  Place p;
  const std::string shared = p.root.file("share");
  Place::dictionary(shared, "d", "SHARED");
  write_file(p.cwd + "/MIRKA.CFG", cfg(shared + "/"));
  open_to_all(p.root.path());
  for (const auto& e : fs::directory_iterator(shared)) chmod(e.path().c_str(), 0444);
  chmod(shared.c_str(), 0555);
  // The owner's run builds the index beside the dictionary (a change of
  // mode afterwards would be a change of the dictionary, as any is).
  const std::vector<std::string> vars = {"HOME=" + p.home, "XDG_CACHE_HOME=" + p.home + "/.cache"};
  Outcome o = p.run(vars);
  ASSERT_EQ("run( SHARED )\r\n", o.text) << o.log << o.err;
  ASSERT_TRUE(fs::exists(shared + "/d.idx"));
  for (const auto& e : fs::directory_iterator(p.session)) chmod(e.path().c_str(), 0666);
  chmod(p.home.c_str(), 0555);  // no cache can be made under it
  p.as_nobody = true;
  if (!nobody_cannot_write(shared) || !nobody_cannot_write(p.home))
    GTEST_SKIP() << "no user here is kept from writing the scratch directory";

  o = p.run(vars);
  EXPECT_EQ("run( SHARED )\r\n", o.text) << o.log << o.err;
  EXPECT_FALSE(o.built()) << o.log;
  EXPECT_FALSE(fs::exists(p.home + "/.cache"));

  // The owner changes the dictionary: the index beside it is outdated, and
  // the user's cache cannot take one.
  chmod(shared.c_str(), 0755);
  chmod((shared + "/d.dic").c_str(), 0644);
  write_file(shared + "/d.dic", "run CHANGED\r\n");
  chmod(shared.c_str(), 0555);
  o = p.run(vars);
  EXPECT_EQ("run\r\n", o.text);
  EXPECT_NE(std::string::npos, o.log.find("msg0 Cache dir can't use ! (")) << o.log;
  EXPECT_NE(std::string::npos, o.log.find(".cache/mirka: Permission denied; set XDG_CACHE_HOME)\n")) << o.log;
  chmod(p.home.c_str(), 0777);
  chmod(shared.c_str(), 0777);
}

TEST(ReadOnlyDictionary, AReadOnlyFileInAWritableDirectoryIsSearched) {
  Place p;
  p.as_nobody = true;
  Place::dictionary(p.cwd, "d", "FOUND");
  write_file(p.cwd + "/MIRKA.CFG", cfg(""));
  open_to_all(p.root.path());
  chmod((p.cwd + "/d.dic").c_str(), 0444);
  const Outcome o = p.run({"HOME=" + p.home});
  EXPECT_EQ("run( FOUND )\r\n", o.text) << o.log << o.err;
  EXPECT_TRUE(fs::exists(p.cwd + "/d.idx"));  // the directory takes the index
  write_file(p.session + "/text", "walk\r\n");
  const Outcome miss = p.run({"HOME=" + p.home});
  EXPECT_TRUE(miss.logged("msg0 Dictionary is read-only ! Nothing registered. (d.dic: Permission denied)")) << miss.log;
  EXPECT_EQ("run FOUND\r\n", read_file(p.cwd + "/d.dic"));
}

}  // namespace

namespace {

// mirka with args (no editor session) in the current directory of p.
Outcome run_program(const Place& p, const std::string& args, const std::vector<std::string>& vars) {
  std::string cmd = "cd '" + p.cwd + "' && env -i PATH=/usr/bin:/bin HOME='" + p.home + "'";
  for (const std::string& v : vars) cmd += " '" + v + "'";
  cmd += " '" + bin_path("mirka") + "' " + args + " </dev/null >'" + p.root.file("out") + "' 2>&1";
  const int st = std::system(cmd.c_str());
  Outcome o;
  o.status = st != -1 && WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  o.log = read_file(p.root.file("out"));
  return o;
}

TEST(SettingsCheck, ReportsEachLineARunIgnoresOrCannotUse) {
  struct Case {
    std::string cfg;  // MIRKA.CFG of the current directory, which holds d.dic and r.syn
    int status;
    std::vector<std::string> said;
  } cases[] = {
      {"; mine\r\nDic_1=d\r\nSyn=r\r\nMode=2\r\n", 0, {"English dictionaries: d\n", "All is well.\n"}},
      // Every line is reported, also after one that would end a run.
      {"Dic_1 = d\r\nDic_1=toolongname\r\nDicc_5=d\r\ndic_pass=x/\r\nDic_1=d\r\nSyn=r\r\n",
       1,
       {"line 1: \"Dic_1 = d\": blanks around '=' belong to the key and the value, so no key is set: write Dic_1=d\n",
        "line 2: \"Dic_1=toolongname\": a run ends here with \"Value of Dic_1 is too long ! (8 at most)\"\n",
        "line 3: \"Dicc_5=d\": unknown key \"Dicc_5\", ignored (the keys: Dic_Pass, Dic_1, Dic_2, ", "Longest",
        "line 4: \"dic_pass=x/\": unknown key; letter case matters: Dic_Pass\n", "4 problems.\n"}},
      {"Dic_1=d\r\nSyn=r\r\nDic_2=gone\r\nDic_4=e\r\n",
       1,
       {"line 3: Dic_2=gone: gone.dic: No such file or directory\n",
        "line 4: Dic_4=e: never searched, since Dic_3 is not set\n"}},
      {"Dic_1=d \r\nSyn=r\r\n", 1, {"(the blank at the end of the value is part of the name)"}},
      {"Dic_1=d ; mine\r\nSyn=r\r\n", 1, {"(a ';' after a value is part of it)"}},
      {"Dic_1=x\r\nDic_1=d\r\nSyn=r\r\n",
       1,
       {"line 1: Dic_1 is set again on line 2, which wins: this line is not used\n"}},
      {"Dic_1=d\r\n; " + std::string(77, 'c') + "\r\nSyn=r\r\n",
       1,
       {"line 2: longer than 78 characters: a run ends here with \"One Line of CfgFile is too long !\"\n"}},
      {"Dic_1=d\r\n\r\nSyn=r\r\nMode=2\r\n",
       1,
       {"line 2: an empty line ends the settings: the 2 lines from line 3 on"}},
      {"Dic_1=d\r\nSelect\r\nSyn=r\r\n", 1, {"line 2: \"Select\": no '=', not a setting: ignored\n"}},
      {"Mode=2\r\n", 1, {"no dictionary is set: Dic_1 to Dic_7 are all empty\n"}},
      {"Dic_1=d\r\n", 1, {"Syn is not set"}},
      {"Dic_1=d\r\nSyn=r\r\nJSyn=gone\r\n", 1, {"line 3: JSyn=gone: gone.syn: No such file or directory\n"}},
  };
  for (const Case& c : cases) {
    Place p;
    Place::dictionary(p.cwd, "d", "x");
    write_file(p.cwd + "/MIRKA.CFG", c.cfg);
    const Outcome o = run_program(p, "--check-config", {});
    EXPECT_EQ(c.status, o.status) << c.cfg << o.log;
    EXPECT_EQ(0u, o.log.find("Settings: MIRKA.CFG of the current directory\n")) << o.log;
    for (const std::string& s : c.said) EXPECT_NE(std::string::npos, o.log.find(s)) << s << "\n--\n" << o.log;
  }
}

TEST(SettingsCheck, NamesTheFileThatWinsAndThoseItWinsOver) {
  Place p;
  Place::dictionary(p.cwd, "d", "x");
  write_file(p.cwd + "/MIRKA.CFG", cfg(""));
  fs::create_directories(p.home + "/.config/mirka");
  write_file(p.home + "/.config/mirka/MIRKA.CFG", cfg(""));
  const std::string other = p.root.file("other.cfg");
  for (const char* args : {"--check-config", "--help"}) {
    const Outcome o = run_program(p, args, {"MIRKA_CFG=" + other});
    EXPECT_NE(std::string::npos, o.log.find("Settings: MIRKA.CFG of the current directory\n  passed over: " + other +
                                            " (named by $MIRKA_CFG): MIRKA.CFG of the current directory comes first\n"
                                            "  passed over: " +
                                            p.home + "/.config/mirka/MIRKA.CFG: ./MIRKA.CFG comes first\n"))
        << args << "\n"
        << o.log;
  }
  // A name with an ESC sequence and a C1 CSI (C2 9B) in it is shown, not obeyed: a ? a byte.
  for (const char* args : {"--check-config", "--help"}) {
    const Outcome o = run_program(p, args,
                                  {"MIRKA_CFG=" + other +
                                   "\x1b]0;T\a\xc2\x9b"
                                   "2J"});
    EXPECT_NE(std::string::npos, o.log.find("passed over: " + other + "?]0;T???2J (named by $MIRKA_CFG)")) << o.log;
    EXPECT_EQ(std::string::npos, o.log.find_first_of("\x1b\a")) << args;
    EXPECT_EQ(std::string::npos, o.log.find("\xc2\x9b")) << args;
  }
  fs::remove(p.cwd + "/MIRKA.CFG");
  fs::remove(p.home + "/.config/mirka/MIRKA.CFG");
  const Outcome none = run_program(p, "--check-config", {});
  EXPECT_EQ(2, none.status);
  EXPECT_NE(std::string::npos,
            none.log.find("MIRKA.CFG can't open ! Run scripts/dictionaries.sh or set MIRKA_CFG (none "
                          "of ./MIRKA.CFG, ~/.config/mirka/MIRKA.CFG)\n"))
      << none.log;
}

TEST(SettingsCheck, ALookupWithNoDictionaryForItsWordNamesTheSettingsRead) {
  Place p;
  Place::dictionary(p.root.file("conf"), "d", "x");
  write_file(p.root.file("conf/MIRKA.CFG"), "Dic_1 = d\r\nDic_5=d\r\nSyn=r\r\n");
  const Outcome o = run_program(p, "lookup run", {"MIRKA_CFG=" + p.root.file("conf/MIRKA.CFG")});
  EXPECT_EQ(2, o.status);
  EXPECT_EQ("mirka: run: no English dictionary: Dic_1 is not set in " + p.root.file("conf/MIRKA.CFG") +
                " (mirka --check-config shows why)\n",
            o.log);
}

}  // namespace
