// Walking a chain of dictionaries: 1 to 4 for an English word, 5 to 7 for
// a Japanese one.
#pragma once
#include <functional>

#include "addin/state/run.h"

namespace addin {

// Finds the word in the open dictionary r.dic: true at a hit, with
// dic.str_m, dic.str_op and the rule state ready for the notes.
using FindInOpen = std::function<bool(Run& r)>;

// The first dictionary of the chain of a word of class char_atr.
int first_of_chain(int char_atr);

// Is called with each dictionary of the chain open: true to go on to the
// next.
using VisitOpen = std::function<bool(Run& r)>;

// Opens the dictionaries of r.cap.CharAtr's chain in turn (the first
// always, the others while they are named), each probed from its start,
// and calls visit on each; closes each before its successor is opened.
// The last one visited stays open.
void visit_chain(Run& r, const VisitOpen& visit);

// Opens the chain's dictionaries in turn (the first always, the others
// while they are named) and assembles the meanings of each hit of find;
// under Multi the search goes on after a hit. True when meanings were
// assembled; false when no dictionary held the word, with the last one
// still open. r.cap.CharAtr picks the chain.
bool walk_chain(Run& r, const FindInOpen& find);

}  // namespace addin
