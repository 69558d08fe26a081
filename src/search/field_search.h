// Field search: a term per category (book number, title, author, narrator, annotation), the
// search menu (F3) to choose and edit them, and the forward search (F4).
#pragma once

#include "session/session.h"

namespace qvl {

Next open_search_menu(Session& session);
Next run_field_search(Session& session);

}  // namespace qvl
