// MIRKA.CFG, read the way DOS text mode reads it: CR LF arrives as LF and
// the byte 1Ah ends the file. Every value must fit its field; one that does
// not is refused rather than cut, since a cut name names another file.
#include "addin/config.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>

#include "addin/settings_file.h"
#include "addin/state/file_reason.h"
#include "addin/state/run_end.h"
#include "platform/text/display_codec.h"

namespace addin {

namespace {

constexpr int kCfgLineChars = 78;  // longest line, its line end not counted
constexpr char kMsgCantOpen[] = "MIRKA.CFG can't open !";
constexpr char kMsgTooLong[] = "One Line of CfgFile is too long !";
constexpr char kMsgPassTooLong[] = "Value of Dic_Pass is too long ! (with the directory put before it)";
// Said after kMsgCantOpen when no settings file was found, around the
// set-up script's name.
constexpr char kMsgRun[] = " Run ";
constexpr char kMsgOrSetVariable[] = " or set MIRKA_CFG";
constexpr char kScriptInTree[] = "scripts/dictionaries.sh";

// A key and the field its value fills; Mode has no field (a number).
struct CfgKey {
  const char* name;
  std::span<char> (*field)(Settings&);
};

template <size_t N>
std::span<char> as_span(std::array<char, N>& a) {
  return std::span<char>(a.data(), N);
}

const CfgKey kCfgKeys[] = {
    {"Dic_Pass", [](Settings& c) { return as_span(c.str_pas); }},
    {"Dic_1", [](Settings& c) { return as_span(c.dic_names[0]); }},
    {"Dic_2", [](Settings& c) { return as_span(c.dic_names[1]); }},
    {"Dic_3", [](Settings& c) { return as_span(c.dic_names[2]); }},
    {"Dic_4", [](Settings& c) { return as_span(c.dic_names[3]); }},
    {"Dic_5", [](Settings& c) { return as_span(c.dic_names[4]); }},
    {"Dic_6", [](Settings& c) { return as_span(c.dic_names[5]); }},
    {"Dic_7", [](Settings& c) { return as_span(c.dic_names[6]); }},
    {"Syn", [](Settings& c) { return as_span(c.str_syn); }},
    {"Part", [](Settings& c) { return as_span(c.str_part); }},
    {"Mode", nullptr},
    {"Multi", [](Settings& c) { return as_span(c.str_mlt); }},
    {"Comment", [](Settings& c) { return as_span(c.str_cmt); }},
    {"Select", [](Settings& c) { return as_span(c.str_sel); }},
    {"Tdel", [](Settings& c) { return as_span(c.str_tdel); }},
    {"Longest", [](Settings& c) { return as_span(c.str_lng); }},
    {"Base", [](Settings& c) { return as_span(c.str_base); }},
    {"Senses", [](Settings& c) { return as_span(c.str_senses); }},
    {"Items", [](Settings& c) { return as_span(c.str_items); }},
    {"Width", [](Settings& c) { return as_span(c.str_width); }},
    {"Fallback", [](Settings& c) { return as_span(c.str_fallback); }},
    {"JSyn", [](Settings& c) { return as_span(c.str_jsyn); }},
};

// Longest Dic_Pass: the prefix, an 8-byte base name and ".dic" must fit
// the 80-byte file-name buffers.
constexpr size_t kPassChars = 67;

size_t longest_value(const CfgKey& key, std::span<char> field) {
  if (std::strcmp(key.name, "Dic_Pass") == 0) return kPassChars;
  return field.size() - 1;
}

enum class LineEnd { kLineFeed, kEndOfFile, kTooLong };

// Reads one line into line (without its line end, NUL-terminated) as DOS
// text mode delivers it.
LineEnd read_cfg_line(std::FILE* fp, std::array<char, kCfgLineChars + 2>& line, size_t& n) {
  n = 0;
  line[0] = '\0';
  for (;;) {
    int c = std::fgetc(fp);
    // 1Ah is the end of the text: nothing after it is ever read.
    if (c == EOF || c == 0x1A) return LineEnd::kEndOfFile;
    if (c == '\r') {
      const int next = std::fgetc(fp);
      if (next == '\n') return LineEnd::kLineFeed;
      if (next != EOF) std::ungetc(next, fp);
    } else if (c == '\n') {
      return LineEnd::kLineFeed;
    }
    if (n == kCfgLineChars) return LineEnd::kTooLong;
    line[n++] = static_cast<char>(c);
    line[n] = '\0';
  }
}

// Decimal as the C library reads it: blanks and tabs, a sign, digits.
// Saturates instead of overflowing; any such number means no decoration.
int read_mode(std::string_view v) {
  size_t k = 0;
  while (k < v.size() && (v[k] == ' ' || v[k] == '\t')) ++k;
  bool negative = false;
  if (k < v.size() && (v[k] == '+' || v[k] == '-')) negative = v[k++] == '-';
  long value = 0;
  for (; k < v.size() && v[k] >= '0' && v[k] <= '9'; ++k)
    if (value < 100000000) value = value * 10 + (v[k] - '0');
  return static_cast<int>(negative ? -value : value);
}

// Closes the file however the reading ends.
struct CloseAtEnd {
  std::FILE*& fp;
  ~CloseAtEnd() {
    if (fp) std::fclose(fp);
    fp = nullptr;
  }
};

std::string too_long_value_message(const char* key, size_t limit) {
  char msg[80];
  std::snprintf(msg, sizeof msg, "Value of %s is too long ! (%zu at most)", key, limit);
  return msg;
}

std::string quoted(std::string_view s) {
  std::string q(1, '"');
  q.append(s);
  q.push_back('"');
  return q;
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
  return s;
}

bool same_letters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t k = 0; k < a.size(); ++k)
    if (std::tolower(static_cast<unsigned char>(a[k])) != std::tolower(static_cast<unsigned char>(b[k]))) return false;
  return true;
}

constexpr size_t kKeys = std::size(kCfgKeys);

// The key's place in kCfgKeys; kKeys when there is no such key.
size_t key_index(std::string_view name) {
  size_t k = 0;
  while (k < kKeys && name != kCfgKeys[k].name) ++k;
  return k;
}

// The rest of a line too long to read, for the check: how it ends.
LineEnd skip_line(std::FILE* fp) {
  int c;
  while ((c = std::fgetc(fp)) != EOF && c != '\n' && c != 0x1A) {
  }
  return c == '\n' ? LineEnd::kLineFeed : LineEnd::kEndOfFile;
}

// Where the check keeps what it learns while the lines are read as a run
// reads them.
struct CheckNotes {
  SettingsCheck& out;
  std::array<int, kKeys> line_of{};  // the line that set each key last; 0: none
  // line 0: of no one line.
  void note(int line, std::string text) {
    out.problems.push_back(line == 0 ? text : "line " + std::to_string(line) + ": " + text);
  }
};

// Why a line that names no key names none: a key written with blanks
// around it or in other letters, or one that does not exist.
std::string why_no_key(std::string_view line, std::string_view key, std::string_view value) {
  const std::string_view bare = trimmed(key);
  for (const CfgKey& k : kCfgKeys) {
    if (bare == k.name)
      return quoted(line) + ": blanks around '=' belong to the key and the value, so no key is set: write " +
             std::string(k.name) + "=" + std::string(trimmed(value));
    if (same_letters(bare, k.name)) return quoted(line) + ": unknown key; letter case matters: " + k.name;
  }
  std::string keys;
  for (const CfgKey& k : kCfgKeys) keys += std::string(keys.empty() ? "" : ", ") + k.name;
  return quoted(line) + ": unknown key " + quoted(key) + ", ignored (the keys: " + keys + ")";
}

// The lines of the settings file fp into cfg, as every run reads them. A
// run (check null) ends at a line it cannot take; the check notes it and
// reads on, so that it sees every such line.
int read_lines(std::FILE* fp, Settings& cfg, int Mode, CheckNotes* check) {
  std::array<char, kCfgLineChars + 2> str_cfg{};
  for (int number = 1;; ++number) {
    size_t n = 0;
    LineEnd end = read_cfg_line(fp, str_cfg, n);
    if (end == LineEnd::kTooLong) {
      if (!check) end_run_with_message(kMsgTooLong);
      check->note(number, "longer than " + std::to_string(kCfgLineChars) + " characters: a run ends here with " +
                              quoted(kMsgTooLong));
      if (skip_line(fp) == LineEnd::kLineFeed) continue;
      break;
    }
    const std::string_view line(str_cfg.data(), n);
    if (n > 0 && line[0] == ';') {
      if (end == LineEnd::kEndOfFile) break;
      continue;
    }
    if (n == 0) {  // an empty line ends the settings
      if (check && end != LineEnd::kEndOfFile) {
        int rest = 0, first = 0;
        for (int k = number + 1; end != LineEnd::kEndOfFile; ++k) {
          end = read_cfg_line(fp, str_cfg, n);
          if (end == LineEnd::kTooLong) {
            end = skip_line(fp);
          } else if (n == 0) {
            continue;
          }
          if (first == 0) first = k;
          ++rest;
        }
        if (rest > 0)
          check->note(number, "an empty line ends the settings: the " + std::to_string(rest) + " lines from line " +
                                  std::to_string(first) + " on are not read");
      }
      break;
    }
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) {
      if (check) check->note(number, quoted(line) + ": no '=', not a setting: ignored");
    } else {
      const std::string_view key = line.substr(0, eq);
      const std::string_view value = GetCfg(static_cast<int>(eq), line);
      size_t which = key_index(key);
      if (which == kKeys) {
        if (check) check->note(number, why_no_key(line, key, value));
      } else if (const CfgKey& k = kCfgKeys[which]; !k.field) {
        Mode = read_mode(value);
      } else {
        std::span<char> field = k.field(cfg);
        const size_t limit = longest_value(k, field);
        if (value.size() > limit) {
          const std::string msg = too_long_value_message(k.name, limit);
          if (!check) end_run_with_message(msg.c_str());
          std::string why = quoted(line) + ": a run ends here with " + quoted(msg);
          if (value.find(';') != std::string_view::npos) why += " (a ';' after a value is part of it)";
          check->note(number, why);
          which = kKeys;
        } else {
          std::memcpy(field.data(), value.data(), value.size());
          field[value.size()] = '\0';
        }
      }
      if (check && which < kKeys) {
        if (check->line_of[which] != 0)
          check->note(check->line_of[which], std::string(kCfgKeys[which].name) + " is set again on line " +
                                                 std::to_string(number) + ", which wins: this line is not used");
        check->line_of[which] = number;
      }
    }
    if (end == LineEnd::kEndOfFile) break;
  }
  return Mode;
}

// The set-up script where this mirka's user has it: an installed mirka,
// PREFIX/bin/mirka, has it as PREFIX/share/mirka/dictionaries.sh (shown
// with its control bytes escaped, since the prefix is anybody's); a build
// tree only in the source tree.
std::string setup_script() {
  std::array<char, 4096> self{};
  const ssize_t n = ::readlink("/proc/self/exe", self.data(), self.size());
  if (n <= 0 || static_cast<size_t>(n) == self.size()) return kScriptInTree;  // none, or cut
  const std::string exe(self.data(), static_cast<size_t>(n));
  const size_t slash = exe.rfind('/');
  constexpr std::string_view kBin = "/bin";
  if (slash == std::string::npos || slash < kBin.size() || exe.compare(slash - kBin.size(), kBin.size(), kBin) != 0)
    return kScriptInTree;
  const std::string script = exe.substr(0, slash - kBin.size()) + "/share/mirka/dictionaries.sh";
  platform::files::Status st;
  if (!platform::files::status_of(script.c_str(), st) || st.kind != platform::files::Kind::kRegular)
    return kScriptInTree;
  return platform::text::escape_controls(script);
}

// Opens the settings file of a run; nullptr with the message when it
// cannot be.
std::FILE* open_settings(const SettingsFile& place, std::string& message) {
  if (place.place == SettingsPlace::kNone) {
    message = std::string(kMsgCantOpen) + kMsgRun + setup_script() + kMsgOrSetVariable + " (none of " +
              settings_places() + ")";
    return nullptr;
  }
  // A directory or a FIFO of that name is refused, not read as empty or
  // waited on.
  const char* reason = "";
  std::FILE* fp = open_regular_stream(place.name.c_str(), reason);
  if (!fp) message = with_reason(kMsgCantOpen, place.name.c_str(), reason);
  return fp;
}

// The files that the settings name and a run opens: each dictionary that
// its chain reaches, and the rules file when there is an English chain.
void check_files(const Settings& cfg, CheckNotes& notes) {
  const std::string pas = cfg.str_pas.data();
  auto check_file = [&](const char* key, const char* base, const char* ext) {
    const std::string name = pas + base + ext;
    const char* reason = "";
    std::FILE* fp = open_regular_stream(name.c_str(), reason);
    if (fp) {
      std::fclose(fp);
      return;
    }
    std::string why = std::string(key) + "=" + base + ": " + name + ": " + reason;
    const std::string_view b(base);
    if (!b.empty() && is_blank(b.back())) why += " (the blank at the end of the value is part of the name)";
    if (b.find(';') != std::string_view::npos) why += " (a ';' after a value is part of it)";
    if (!pas.empty() && pas.back() != '/') why += " (Dic_Pass does not end in '/')";
    notes.note(notes.line_of[key_index(key)], why);
  };
  bool any = false;
  for (int first : {1, 5}) {
    const int last = first == 1 ? 4 : 7;
    bool reached = true;
    for (int d = first; d <= last; ++d) {
      const char* base = cfg.dic_names[static_cast<size_t>(d - 1)].data();
      const std::string key = "Dic_" + std::to_string(d);
      if (base[0] == '\0') {
        reached = false;
        continue;
      }
      any = true;
      if (!reached) {
        notes.note(notes.line_of[key_index(key)],
                   key + "=" + base + ": never searched, since Dic_" + std::to_string(d - 1) + " is not set");
        continue;
      }
      check_file(key.c_str(), base, ".dic");
    }
  }
  if (!any) notes.note(0, "no dictionary is set: Dic_1 to Dic_7 are all empty");
  if (cfg.dic_names[0][0] != '\0') {
    if (cfg.str_syn[0] == '\0')
      notes.note(0, "Syn is not set: a run on an English word cannot open its rules file");
    else
      check_file("Syn", cfg.str_syn.data(), ".syn");
  }
  if (cfg.str_jsyn[0] != '\0') check_file("JSyn", cfg.str_jsyn.data(), ".syn");
}

}  // namespace

std::string_view GetCfg(int i, std::string_view str_cfg) {
  std::string_view v = str_cfg.substr(static_cast<size_t>(i) + 1);
  const size_t lf = v.find('\n');
  return lf == std::string_view::npos ? v : v.substr(0, lf);
}

int read_settings(Settings& cfg, int Mode) {
  const SettingsFile place = find_settings_file();
  std::string message;
  cfg.fp_cfg = open_settings(place, message);
  if (!cfg.fp_cfg) end_run_with_message(message.c_str());
  std::snprintf(cfg.cfg_name.data(), cfg.cfg_name.size(), "%s", place.name.c_str());
  const CloseAtEnd close{cfg.fp_cfg};
  Mode = read_lines(cfg.fp_cfg, cfg, Mode, nullptr);
  if (!resolve_dic_pass(place, cfg.str_pas)) end_run_with_message(kMsgPassTooLong);
  return Mode;
}

SettingsCheck check_settings() {
  SettingsCheck out;
  const SettingsFile place = find_settings_file();
  out.file = describe_settings(place);
  out.passed_over = passed_over_settings(place);
  std::string message;
  std::FILE* fp = open_settings(place, message);
  if (!fp) {
    out.problems.push_back(message);
    out.status = 2;
    return out;
  }
  const CloseAtEnd close{fp};
  static Settings cfg;  // large; kept off the stack
  cfg = Settings{};
  CheckNotes notes{out};
  read_lines(fp, cfg, 1, &notes);
  if (!resolve_dic_pass(place, cfg.str_pas)) {
    notes.note(notes.line_of[key_index("Dic_Pass")], std::string("a run ends with ") + quoted(kMsgPassTooLong));
  } else {
    check_files(cfg, notes);
  }
  for (int first : {1, 5}) {
    std::string chain;
    for (int d = first; d <= (first == 1 ? 4 : 7) && cfg.dic_names[static_cast<size_t>(d - 1)][0] != '\0'; ++d)
      chain += std::string(chain.empty() ? "" : ", ") + cfg.dic_names[static_cast<size_t>(d - 1)].data();
    (first == 1 ? out.english : out.japanese) = chain;
  }
  out.status = out.problems.empty() ? 0 : 1;
  return out;
}

}  // namespace addin
