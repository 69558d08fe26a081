// The shelf screen: the issues of a folder (qvl started on a directory), one row each, the
// highlighted one heard. Enter opens it as if it had been named on the command line; Esc there
// comes back here with the highlight where it was. F3 sets the field search's category and term
// as in an issue; F4 searches every issue for them, and "a" for the auto-search list, newest
// first, listing each hit as it is found on the results screen (shelf/results_screen.h). Esc on
// the shelf ends qvl through the exit screen, as Esc ends it in an issue opened alone.
//
// Rows: the title on row 1 ("Shelf: 5 issues", heard under option 18 as the shelf opens), the
// list on rows 3 to 22, twenty to a page, row 24 for messages, the keys on row 25.
#pragma once

#include <string_view>
#include <vector>

#include "session/session.h"
#include "shelf/issue_source.h"
#include "shelf/shelf_list.h"
#include "ui/screen.h"

namespace qvl {

// Runs the shelf until the user ends qvl there; the screen's text is taken as UTF-8 throughout
// (the rows are, whatever their issues' encoding). Returns the exit status.
int run_shelf(Session& session, Shelf shelf, const IssueOpener& open);

std::vector<KeyHelp> shelf_keys();

// The layout the shelf and its results screen share.
namespace shelf_layout {
inline constexpr int kTitleRow = 1;
inline constexpr int kFirstListRow = 3;
inline constexpr int kRowsPerPage = 20;
inline constexpr int kKeyRow = 25;

// Clears the screen for a list: `title` on the title row in bright white on blue (heard under
// option 18) and `keys` on the key row.
void open_list_screen(Session& session, std::string_view title, std::string_view keys);
}  // namespace shelf_layout

}  // namespace qvl
