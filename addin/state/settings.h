// The settings of MIRKA.CFG and what the run derives from them.
#pragma once
#include <array>
#include <cstdio>

#include "addin/state/limits.h"

namespace addin {

struct Settings {
  Path str_pas{};  // Dic_Pass: prefix of every file name, resolved (~/, the settings' place)
  std::array<std::array<char, 9>, 7> dic_names{};  // Dic_1 .. Dic_7: base names (str_d1..str_d7)
  std::array<char, 9> str_syn{};                   // Syn: base name of the rules file
  std::array<char, 9> str_jsyn{};                  // JSyn: base name of the Japanese rules file
  std::array<char, 5> str_part{};                  // Part: one digit per English dictionary
  int Mode = 1;                                    // decoration of the written translation
  std::array<char, 2> str_mlt{};                   // Multi
  std::array<char, 2> str_cmt{};                   // Comment
  std::array<char, 2> str_sel{};                   // Select
  std::array<char, 2> str_tdel{};                  // Tdel
  std::array<char, 2> str_lng{};                   // Longest: runs and phrases from the cursor
  std::array<char, 2> str_base{};                  // Base: '1' base forms beside the word, '2' after it
  std::array<char, 2> str_senses{};                // Senses: '1' part marks read, notes after the items
  std::array<char, 3> str_items{};                 // Items: most items written into the text
  std::array<char, 4> str_width{};                 // Width: most columns written into the text
  std::array<char, 2> str_fallback{};              // Fallback: '1' plainer forms of a word not found
  std::array<std::array<char, 2>, 4> StrPart{};    // Part split per dictionary 1..4
  int width_columns = 0;                           // Width less Mode's decoration; 0: no budget
  std::FILE* fp_cfg = nullptr;                     // MIRKA.CFG, while it is read
  Path cfg_name{};                                 // the settings file read
};

}  // namespace addin
