// What a run started on a folder of issues (the shelf) keeps in the session: whether the issue on
// the screen was opened from the shelf. Leaving such an issue (Esc, "e" at the end-of-file
// prompt) goes back to the shelf rather than through the exit screen, and the question Esc asks
// about unsaved bookmarks says so.
#pragma once

namespace qvl {

struct ShelfState {
  bool issue_open = false;
};

}  // namespace qvl
