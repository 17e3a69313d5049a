// The inflection rules and where the search stands in them.
#pragma once
#include <cstdio>

#include "addin/state/limits.h"
#include "addin/state/syn_info.h"

namespace addin {

struct Rules {
  SynTable SYNINFO{};
  int Sufno = 0;
  int Preno = 0;
  int OrgAtr = 0;
  int oldSufno = 0;
  int cnv = 0;
  Word oldstr2{};  // a suffix-made candidate kept while prefixes are tried
  int oldsize2 = 0;
  Path f_syn{};
  std::FILE* fp_s = nullptr;  // rules file, while it is read
};

}  // namespace addin
