#pragma once

namespace qvl {

// Thrown by the line reader when the catalogue ends (no byte left, or a Ctrl-Z byte). It unwinds
// whatever operation was reading; the command loop catches it and runs the end-of-file prompt.
struct CatalogEnd {};

}  // namespace qvl
