// The configuration editor (F2): the six sections, leading to the speech options menu, the
// three list editors and the template editor.
#pragma once

#include "session/session.h"
#include "ui/screen.h"

namespace qvl {

Next open_config_editor(Session& session);
std::vector<KeyHelp> config_editor_keys();

}  // namespace qvl
