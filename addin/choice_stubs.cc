// Placeholders until the choosing and registering code lands.
#include "addin/output.h"

namespace addin {
void choose_in_text(Run& r) { final_write(r, -1); }
void choose_from_menu(Run& r) { final_write(r, -1); }
void choose_on_message_line(Run& r) { final_write(r, -1); }
void ask_registration(Run& r) { myfclose(r); }
void remove_listed_block(Run&) {}
}  // namespace addin
