// The lines one entry gives through a template: word 1 (the section tag) is skipped, each later
// word that names a template field (in any letter case) gives one line ended by CR LF, in the
// order of the words; a field named twice gives two lines, an unknown word none. With labels
// (the append layout) the author, narrator and fields 10 to 16 are preceded by the word in
// capitals and ": ".
#pragma once

#include <string>
#include <string_view>

#include "session/session.h"

namespace qvl {

enum class Labels { With, Without };

// True when the template names at least one word after its tag (the writer refuses otherwise).
bool template_has_fields(std::string_view template_line);

std::string format_entry(const Session& session, std::string_view template_line, Labels labels);

}  // namespace qvl
