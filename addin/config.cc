// MIRKA.CFG, read the way DOS text mode reads it: CR LF arrives as LF and
// the byte 1Ah ends the file. Every value must fit its field; one that does
// not is refused rather than cut, since a cut name names another file.
#include "addin/config.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>

#include "addin/settings_file.h"
#include "addin/state/file_reason.h"
#include "addin/state/run_end.h"

namespace addin {

namespace {

constexpr int kCfgLineChars = 78;  // longest line, its line end not counted
constexpr char kMsgCantOpen[] = "MIRKA.CFG can't open !";
constexpr char kMsgTooLong[] = "One Line of CfgFile is too long !";
constexpr char kMsgPassTooLong[] = "Value of Dic_Pass is too long ! (with the directory put before it)";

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

[[noreturn]] void too_long_value(const char* key, size_t limit) {
  char msg[80];
  std::snprintf(msg, sizeof msg, "Value of %s is too long ! (%zu at most)", key, limit);
  end_run_with_message(msg);
}

}  // namespace

std::string_view GetCfg(int i, std::string_view str_cfg) {
  std::string_view v = str_cfg.substr(static_cast<size_t>(i) + 1);
  const size_t lf = v.find('\n');
  return lf == std::string_view::npos ? v : v.substr(0, lf);
}

int read_settings(Settings& cfg, int Mode) {
  const SettingsFile place = find_settings_file();
  // A directory or a FIFO of that name is refused, not read as empty or
  // waited on.
  const char* reason = "";
  cfg.fp_cfg = place.place == SettingsPlace::kNone ? nullptr : open_regular_stream(place.name.c_str(), reason);
  if (!cfg.fp_cfg) {
    // Where it was looked for, or why the one found cannot be read.
    if (place.place == SettingsPlace::kNone)
      end_run_with_message((std::string(kMsgCantOpen) + " (none of " + settings_places() + ")").c_str());
    end_run_for_file(kMsgCantOpen, place.name.c_str(), reason);
  }
  std::snprintf(cfg.cfg_name.data(), cfg.cfg_name.size(), "%s", place.name.c_str());
  const CloseAtEnd close{cfg.fp_cfg};
  std::array<char, kCfgLineChars + 2> str_cfg{};
  for (;;) {
    size_t n = 0;
    const LineEnd end = read_cfg_line(cfg.fp_cfg, str_cfg, n);
    if (end == LineEnd::kTooLong) end_run_with_message(kMsgTooLong);
    const std::string_view line(str_cfg.data(), n);
    if (n > 0 && line[0] == ';') {
      if (end == LineEnd::kEndOfFile) break;
      continue;
    }
    if (n == 0) break;  // an empty line ends the settings
    const size_t eq = line.find('=');
    if (eq != std::string_view::npos) {
      const std::string_view key = line.substr(0, eq);
      const std::string_view value = GetCfg(static_cast<int>(eq), line);
      for (const CfgKey& k : kCfgKeys) {
        if (key != k.name) continue;
        if (!k.field) {
          Mode = read_mode(value);
          break;
        }
        std::span<char> field = k.field(cfg);
        const size_t limit = longest_value(k, field);
        if (value.size() > limit) too_long_value(k.name, limit);
        std::memcpy(field.data(), value.data(), value.size());
        field[value.size()] = '\0';
        break;
      }
    }
    if (end == LineEnd::kEndOfFile) break;
  }
  if (!resolve_dic_pass(place, cfg.str_pas)) end_run_with_message(kMsgPassTooLong);
  return Mode;
}

}  // namespace addin
