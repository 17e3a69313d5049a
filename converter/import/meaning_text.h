// Meanings of the tab-separated, dictd and StarDict sources cut into items:
// line breaks (real, written "\n", or <br>) and the list marks ',' and ';'
// end an item; markup goes, entities are decoded, sense numbers ("1. ")
// are dropped.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace importer {

enum class MeaningForm {
  kPlain,  // text as it is
  kTsv,    // "\n", "\t" and "\\" escapes, and HTML markup
  kHtml,   // HTML markup
};

// Appends the items of text to items. cut: text was cut short, and its
// last item, which may be only part of one, is left out. An item takes a
// string of spare, when given, before new memory.
void split_meaning(std::string_view text, MeaningForm form, std::vector<std::string>& items, bool cut = false,
                   std::vector<std::string>* spare = nullptr);

// Decodes one entity at s[i] ('&'); returns its length and sets out to its
// text, or returns 0 when it is none.
std::size_t decode_entity(std::string_view s, std::size_t i, std::string& out);

}  // namespace importer
