// The template editor: builds the append or the export template by picking field names.
#pragma once

#include "session/session.h"
#include "ui/screen.h"

namespace qvl {

// Runs the editor of `section_number` (section::kAppend or section::kExport) until Esc. Changes
// act on the template at once; "s" saves its line, and so does Esc while "AUTO SAVE
// CONFIGURATION LISTS" is on.
void run_template_editor(Session& session, int section_number);
std::vector<KeyHelp> template_editor_keys();

}  // namespace qvl
