// The conversions against plain byte-by-byte models of their rules, on
// random texts made of the bytes the rules look at: lines of every length
// around the block sizes the converter works in (64, 128 bytes) and past a
// line buffer, spread over more than one read chunk.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "converter/frame.h"
#include "converter/notation.h"
#include "tests/converter/convert_fixture.h"
#include "tests/support/scratch.h"

namespace converter {
namespace {

// The lines as a 1600-byte line buffer takes them: up to and with the LF, or
// 1599 bytes of a longer line, or the rest at the end.
std::vector<std::string> pieces(const std::string& text) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t n = 0;
    while (at + n < text.size() && n < kMaxLine && text[at + n++] != '\n') {
    }
    out.push_back(text.substr(at, n));
    at += n;
  }
  return out;
}

bool at(const std::string& s, std::size_t i, std::string_view what) { return s.compare(i, what.size(), what) == 0; }

std::string pw2tw(const std::string& s) {
  static const std::pair<std::string_view, std::string_view> forms[] = {
      {", be", "be "}, {", the", "the "}, {", an", "an "}, {", a", "a "}};
  for (std::size_t i = 0; i < s.size(); ++i)
    for (const auto& [trailing, leading] : forms)
      if (at(s, i, trailing)) return std::string(leading) + s.substr(0, i) + s.substr(i + trailing.size());
  return s;
}

std::string tw2pw(const std::string& s) {
  static const std::pair<std::string_view, std::string_view> forms[] = {
      {"be ", ", be"}, {"the ", ", the"}, {"a ", ", a"}, {"an ", ", an"}};
  for (const auto& [leading, trailing] : forms)
    if (at(s, 0, leading)) return s.substr(leading.size()) + std::string(trailing);
  return s;
}

bool slash_between_blanks(const std::string& s, std::size_t i) {
  return s[i] == '/' && i > 0 && s[i - 1] == ' ' && i + 1 < s.size() && s[i + 1] == ' ';
}

std::string model_pds2kot(const std::string& text) {
  std::string out, head;
  bool odd = false;
  for (std::string line : pieces(text)) {
    if (line == "\x1a") break;
    if (!odd) {
      const std::size_t end = line.size() >= 2 && at(line, line.size() - 2, "\r\n") ? 2 : line.back() == '\n' ? 1 : 0;
      head = pw2tw(line.substr(0, line.size() - end));
      for (char& b : head)
        if (b == ' ') b = '+';
      head += '\t';
    } else {
      out += head;
      for (std::size_t i = 0; i < line.size(); ++i) out += slash_between_blanks(line, i) ? ';' : line[i];
    }
    odd = !odd;
  }
  if (odd) out += head + "?";
  return out;
}

std::string model_pdt2kot(const std::string& text) {
  std::string out;
  for (const std::string& read : pieces(text)) {
    if (read == "\x1a") break;
    const std::string line = pw2tw(read);
    std::size_t separator = line.size();
    for (std::size_t i = 0; i < line.size() && separator == line.size(); ++i)
      if (line[i] == ' ' && at(line, i + 1, "///")) separator = i;
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (line[i] == ' ' && i < separator) {
        out += '+';
      } else if (at(line, i, "///")) {
        out += "   ";
        i += 2;
      } else {
        out += slash_between_blanks(line, i) ? ';' : line[i];
      }
    }
  }
  return out;
}

std::string model_kot2pds(const std::string& text) {
  std::string out;
  auto separator = [](char b) { return b == ' ' || b == '\t'; };
  for (const std::string& line : pieces(text)) {
    if (line == "\r\n" || line == "\n") continue;
    if (line == "\x1a") break;
    std::size_t body = line.size();
    if (body > 0 && line[body - 1] == '\n') --body;
    if (body > 0 && line[body - 1] == '\r') --body;
    std::size_t i = 0;
    while (i < body && !separator(line[i])) ++i;
    std::string head = line.substr(0, i);
    bool part = true;
    for (char& b : head)
      if (b == '+') b = ' ', part = false;
    out += tw2pw(head) + "\r\n";
    while (i < body && separator(line[i])) ++i;
    if (part) {
      while (i < body && !separator(line[i])) ++i;
      while (i < body && separator(line[i])) ++i;
    }
    const std::string m = line.substr(i);
    for (std::size_t k = 0; k < m.size(); ++k) {
      if (m[k] != ';') {
        out += m[k];
        continue;
      }
      const bool before = k > 0 && m[k - 1] == ' ', after = k + 1 < m.size() && m[k + 1] == ' ';
      out += before ? (after ? "/" : "/ ") : (after ? " /" : " / ");
    }
  }
  return out;
}

// About 600 KB of lines from pieces the rules react to; lengths are drawn
// so that every length up to about 200 bytes occurs many times.
std::string random_text(std::mt19937& rng) {
  static const std::vector<std::string_view> bits = {
      "a",    "b",   " ",    "/",     "//",  "///", " / ", ",",    ";",   " ;",   "; ",       "+",   "\t", "\r",
      ", be", ", a", ", an", ", the", "be+", "a+",  "an+", "the+", "be ", "the ", "\x82\xa0", "xyz", "  "};
  std::string text;
  while (text.size() < 600'000) {
    const std::size_t target = rng() % 16 == 0 ? rng() % 1800 : rng() % 200;
    std::string line;
    while (line.size() < target) line += bits[rng() % bits.size()];
    if (rng() % 5000 == 0) line.assign(1, '\x1a');
    text += line;
    text += rng() % 8 == 0 ? "\n" : "\r\n";
    if (rng() % 50 == 0) text += "\r\n";
  }
  if (rng() % 2) text.pop_back();  // the last line without its LF, or with a CR alone
  return text;
}

// Empty when equal, else where and how the two first differ.
std::string difference(const std::string& got, const std::string& want) {
  std::size_t i = 0;
  while (i < got.size() && i < want.size() && got[i] == want[i]) ++i;
  if (i == got.size() && i == want.size()) return "";
  const std::size_t from = i < 40 ? 0 : i - 40;
  return "at byte " + std::to_string(i) + "\n got: " + got.substr(from, 80) + "\nwant: " + want.substr(from, 80);
}

TEST(Conversions, FollowTheirRulesOnRandomTexts) {
  std::mt19937 rng(20240607);
  for (int round = 0; round < 3; ++round) {
    const std::string t1 = random_text(rng), t2 = random_text(rng), t3 = random_text(rng);
    EXPECT_EQ("", difference(run(ConvMode::kPdS2Kot, t1), model_pds2kot(t1))) << "mode 1, round " << round;
    EXPECT_EQ("", difference(run(ConvMode::kPdT2Kot, t2), model_pdt2kot(t2))) << "mode 2, round " << round;
    EXPECT_EQ("", difference(run(ConvMode::kKot2PdS, t3), model_kot2pds(t3))) << "mode 3, round " << round;
  }
}

}  // namespace
}  // namespace converter
