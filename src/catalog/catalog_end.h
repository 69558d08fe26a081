// The end of the catalogue, thrown by the line reader when no byte is left or a Ctrl-Z byte comes.
// It unwinds whatever operation was reading; the command loop alone turns it into the end-of-file
// prompt (the skim step catches it only to settle the entry it passed over, and throws it on).
#pragma once

namespace qvl {

struct CatalogEnd {};

}  // namespace qvl
