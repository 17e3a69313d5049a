// Helpers of the word-forms tests: a run with rules read from bytes, and a
// dictionary in memory that records every candidate it is asked for.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "addin/forms/read_syn.h"
#include "addin/state/run.h"

namespace forms_test {

inline std::unique_ptr<addin::Run> make_run() { return std::make_unique<addin::Run>(); }

// Reads rules from the given file bytes into r.
inline void read_rules(addin::Run& r, const std::string& bytes) {
  std::FILE* fp = std::tmpfile();
  ASSERT_NE(fp, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), fp);
  std::rewind(fp);
  addin::forms::ReadSyn(fp, r.rules);
  std::fclose(fp);
}

// Sets the captured word; class as capture would give it for ASCII words.
inline void capture(addin::Run& r, const std::string& word, int char_atr) {
  std::memcpy(r.cap.oldstr.data(), word.data(), word.size());
  r.cap.oldstr[word.size()] = '\0';
  r.cap.oldsize = static_cast<int>(word.size());
  r.cap.oldCharAtr = char_atr;
  r.cap.str = r.cap.oldstr;
  r.cap.size = r.cap.oldsize;
  r.cap.CharAtr = char_atr;
}

struct Entry {
  std::string part;
  std::string meaning;
};

// A dictionary of headwords with part codes and meanings.
struct FakeDict {
  std::map<std::string, Entry> entries;
  std::vector<std::string> tried;

  bool operator()(const addin::Capture& cap, addin::Dictionary& dic) {
    EXPECT_EQ(std::strlen(cap.str.data()), static_cast<size_t>(cap.size));
    const std::string word(cap.str.data(), static_cast<size_t>(cap.size));
    tried.push_back(word);
    const auto it = entries.find(word);
    if (it == entries.end()) return false;
    std::snprintf(dic.str_op.data(), dic.str_op.size(), "%s", it->second.part.c_str());
    std::snprintf(dic.str_m.data(), dic.str_m.size(), "%s\r\n", it->second.meaning.c_str());
    return true;
  }
};

}  // namespace forms_test
