// Field search: a term per category (book number, title, author, narrator, annotation), the
// search menu (F3) to choose and edit them, and the forward search (F4).
#pragma once

#include "session/session.h"
#include "ui/screen.h"

namespace qvl {

Next open_search_menu(Session& session);
std::vector<KeyHelp> search_menu_keys();
Next run_field_search(Session& session);

}  // namespace qvl
