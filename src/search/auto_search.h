// The auto-search list: Ctrl-A and Ctrl-N add the author or narrator; "a" finds the next entry
// in which any term occurs and counts the hit for that term.
#pragma once

#include "session/session.h"
#include "ui/next.h"

namespace qvl {

Next add_auto_search_term(Session& session, int field_number);
Next run_auto_search(Session& session);

}  // namespace qvl
