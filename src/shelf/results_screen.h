// The results screen of a search of the whole shelf: one row per hit, as it is found (its
// issue, entry number, book number, title and author), the first one heard as it comes and
// highlighted; Up, Down, PgUp, PgDn, Home and End move, the highlighted row heard. Enter opens the
// hit's issue at its entry, and Esc there comes back here; F4 goes on with the search from where
// Esc stopped it; Esc leaves for the shelf. When a search ends, row 24 says how many hits it
// found in how many issues (under option 18 heard as a result).
#pragma once

#include <vector>

#include "session/session.h"
#include "shelf/shelf_list.h"
#include "shelf/shelf_search.h"
#include "ui/screen.h"

namespace qvl {

// Searches the whole shelf (a field search or the auto-search, which must have its term or list),
// showing the hits as they are found, then runs the results screen until Esc. Returns false at
// once when the search found no hit (the shelf, drawn again, then says so).
bool search_shelf(Session& session, Shelf& shelf, const IssueOpener& open, ShelfSearch::Kind kind);

std::vector<KeyHelp> shelf_results_keys();

}  // namespace qvl
