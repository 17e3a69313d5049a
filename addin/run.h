// The state of one add-in run, passed by reference through every step.
// Buffer sizes are the system's limits; every copy into them is bounded.
#pragma once
#include <array>
#include <cstdint>
#include <cstdio>

#include "addin/dict/scanned_slots.h"
#include "addin/forms/syn_info.h"
#include "addin/host/adi.h"
#include "platform/dos/far_ptr.h"

namespace addin {

constexpr int kWordSize = 240;      // a word or headword and its NUL
constexpr int kNameSize = 80;       // a file name and its NUL
constexpr int kDispSize = 6400;     // the display text
constexpr int kTwordSlots = 20;     // translation words offered for a choice
constexpr int kTwordSize = 75;      // a translation word (74 bytes) and its NUL
constexpr int kMenuItemSize = 80;   // " A| " + 74-byte word + " " + NUL fits

using Word = std::array<char, kWordSize>;
using Name = std::array<char, kNameSize>;
using Line = host::LineBuffer;  // 1600 bytes

// Settings of MIRKA.CFG.
struct Config {
  std::array<char, kNameSize> str_pas{};          // Dic_Pass: prefix of every file name
  std::array<std::array<char, 9>, 7> str_d{};     // Dic_1 .. Dic_7: base names (str_d1..str_d7)
  std::array<char, 9> str_syn{};                  // Syn: base name of the rules file
  std::array<char, 5> str_part{};                 // Part: one digit per English dictionary
  int Mode = 1;                                   // decoration of the written translation
  std::array<char, 2> str_mlt{};                  // Multi
  std::array<char, 2> str_cmt{};                  // Comment
  std::array<char, 2> str_sel{};                  // Select
  std::array<char, 2> str_tdel{};                 // Tdel
};

struct Run {
  Config cfg;
  std::array<std::array<char, 2>, 4> StrPart{};  // Part split per dictionary 1..4

  // Capture.
  host::FarPtr Bp;                 // host's BLOCKINFO
  host::FarPtr Ep;                 // host's EDITINFO
  unsigned csrX = 0;         // cursor byte index in its line
  unsigned csrY = 0;         // cursor line, from 0
  int pw = 0;                // word bytes left of the cursor; -1 on a delimiter
  bool phrase = false;       // the captured word holds '+'
  Word str{};                // the candidate (search form)
  int size = 0;
  int CharAtr = 1;           // 0 capital/digit/sign, 1 lower case, 2 double-byte
  Word oldstr{};             // the word as captured
  int oldsize = 0;
  int oldCharAtr = 1;
  Word oldstr2{};            // a suffix-made candidate kept while prefixes are tried
  int oldsize2 = 0;

  // Base-form restoration.
  forms::SynTable SYNINFO{};
  int Sufno = 0;
  int Preno = 0;
  int OrgAtr = 0;
  int oldSufno = 0;
  int cnv = 0;

  // Dictionary chain and the open dictionary.
  int Dic = 1;
  int AddMod = 0;
  int SeekNo = 0;
  int Part = 0;
  Name f_syn{};
  Name f_dic{};
  Name f_inx{};
  std::FILE* fp_s = nullptr;   // rules
  std::FILE* fp_d = nullptr;   // dictionary
  std::FILE* fp_x = nullptr;   // index
  std::FILE* fp_cfg = nullptr; // configuration, while it is read
  uint32_t WordSize = 0;
  uint32_t ModSize = 0;
  dict::ScannedSlots scanned;  // what this run's probes read of the open index
  Line str_d{};              // editor line, then the dictionary line at a slot
  Word str_e{};              // headword at a slot
  Word str_conv{};           // candidate after StrConv
  std::array<char, 6> str_op{};  // part code of a hit
  Line str_m{};              // meaning of a hit
  Line str_j{};              // this dictionary's assembled text

  // Output.
  std::array<char, kDispSize> str_disp{};
  std::array<std::array<char, kTwordSize>, kTwordSlots> str_tword{};
  std::array<char, 2> MaxTw{};
  std::array<std::array<char, kMenuItemSize>, kTwordSlots> str_tw{};
  int Wno = 0;
  host::USERMENU p{};
};

// Thrown to end a run; the program's main catches it. Nothing below main
// calls exit.
struct RunEnd {};

// Closes the dictionary stream, then the index stream (and anything else
// still open), and ends the run.
[[noreturn]] void myfclose(Run& r);
// Shows text with Adi_Msg(text, 0) (waits for a key), then myfclose.
[[noreturn]] void end_run_with_message(Run& r, const char* text);

}  // namespace addin
