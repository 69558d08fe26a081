// What an action of the entry screen asks for when it is done, and what a screen that closes
// hands back to whoever opened it unless it says something of its own.
#pragma once

namespace qvl {

// Redraw the entry screen, wait for the next key without drawing, end the run at once, or leave
// through the exit screen (which the command loop shows).
enum class Next { Redraw, Wait, Exit, Leave };

}  // namespace qvl
