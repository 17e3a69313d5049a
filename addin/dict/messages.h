// Texts the dictionary code shows through the editor, in one place.
// All Shift-JIS; the Japanese one is given in escapes with its text.
#pragma once
#include <array>

namespace addin::dict::msg {

// A message below with its number filled in; every one fits.
using Numbered = std::array<char, 50>;

// Checks on opening.
constexpr char kDicCantOpen[] = "Dic_%d file can't open !";
constexpr char kNotIndex[] = "Not <MIRKA>IndexFile !";
constexpr char kNameTooLong[] = "Dic_%d file name is too long !";
constexpr char kIndexCantOpen[] = "Index file can't open !";
constexpr char kIndexCantCreate[] = "Index file can't create !";
constexpr char kIndexCantWrite[] = "Index file can't write !";
constexpr char kDicCantRead[] = "Dic_%d file can't read !";
// Then the index's name and what it holds; the run builds it again.
constexpr char kIndexBroken[] = "Index file is broken ! Building it again.";
// Then the dictionary's name and its date; shown when its index is built.
constexpr char kDatedAhead[] = "Dictionary is dated in the future !";
// Then the cache directory's name and why it is not used, with the way out.
constexpr char kCacheRefused[] = "Cache dir can't use !";
constexpr char kCacheWayOut[] = "; set XDG_CACHE_HOME";

// Another run holds the dictionary's lock (shown without waiting).
constexpr char kWaitingForLock[] = "Another MIRKA is using the dictionary. Waiting for it ...";

// Building.
constexpr char kCheckDictionary[] = "Check the dictionary !";
constexpr char kTooBig[] = "Filesize is too big! ";
constexpr char kCounting[] = "Now Counting Word.  NO.%lu  %s";
constexpr char kFormatting[] = "Now formatting indexfile. Hit any key and just a moment !";
constexpr char kIndexing[] = "Formatting indexfile.  No:%6lu/%lu    Hash:%6lu %s";
constexpr char kBuildWordTooLong[] = "Word size is too long ! (Format & Register)";
constexpr char kTableFull[] = "Indexfile is too small !";
constexpr char kDicTooBig[] = "Size of Dictionary is too big !";
constexpr char kNoMemory[] = "Not enough memory to build the index !";

// Lookup.
constexpr char kWrongChar[] = "Containing Wrong Character ( 0x%x ) !";
constexpr char kWrap[] = "Now Researching Index file from Hed !";
constexpr char kUnusual[] = "Index file is unnusual !";
constexpr char kWordTooLong[] = "Word size is too long!";

// Registration.
constexpr char kFormWithPart[] = " Record Form  << Word (space) Part (space) Meaning >> ";
constexpr char kFormPlain[] = " Record Form  << Word (space) Meaning >> ";
// "次回起動時に索引ファイルに登録します。"
constexpr char kNextStart[] =
    "\x8e\x9f\x89\xf1\x8b\x4e\x93\xae\x8e\x9e\x82\xc9\x8d\xf5\x88\xf8"
    "\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xc9\x93\x6f\x98\x5e\x82\xb5"
    "\x82\xdc\x82\xb7\x81\x42";
constexpr char kDicCantWrite[] = "Dictionary can't write ! Nothing registered.";
constexpr char kRegisteredMeanwhile[] = "Registered by another run ! Nothing registered.";
constexpr char kDicFull[] = "Dictionary is full ! Nothing registered.";
// Then the dictionary's name and, where known, the system's reason.
constexpr char kDicReadOnly[] = "Dictionary is read-only ! Nothing registered.";

}  // namespace addin::dict::msg
