// The list editors of the subtitles, the headings and the auto-search terms: 20 items a page,
// with keys to add, edit, remove and save.
#pragma once

#include "session/session.h"
#include "ui/screen.h"

namespace qvl {

// Runs the editor of `section_number` (section::kSubtitles, kHeadings or kAutoSearch) until Esc.
// Changes act on the lists at once; "s" saves the section, and so does Esc while "AUTO SAVE
// CONFIGURATION LISTS" is on.
void run_list_editor(Session& session, int section_number);
std::vector<KeyHelp> list_editor_keys();

}  // namespace qvl
