// Placeholder until the search subsystem lands: the keys do nothing yet.
#include "search/auto_search.h"
#include "search/field_search.h"

namespace qvl {
Next open_search_menu(Session&) { return Next::Wait; }
Next run_field_search(Session&) { return Next::Wait; }
Next add_auto_search_term(Session&, int) { return Next::Wait; }
Next run_auto_search(Session&) { return Next::Wait; }
}  // namespace qvl
