// Which texts go at which speech-dispatcher priority, and how the texts of one frame are sent:
//
//   what                                              kind                priority
//   a screen's texts, prompts, keys typed at them     SpeechKind::Screen  TEXT
//   results, confirmations, refusal reasons           SpeechKind::Result  MESSAGE
//   a beep                                            (beep)              MESSAGE: sound icon, word
//   the channel's own notice                          SpeechKind::Notice  not sent (it says its
//                                                                         return itself, MESSAGE)
//
// README's Listening section gives the same table. speech-dispatcher lets a TEXT message cut the
// TEXT before it short (only the latest is said) and lets a MESSAGE cancel the TEXT waiting or
// being said; a block of messages is one message of one priority. So the texts of one frame go
// out in their order as runs, each run one block: every text up to the frame's last result goes
// at MESSAGE (a screen text before a result would be cancelled by it), and the screen texts after
// it at TEXT, so that nothing of the frame is lost and a later frame's texts replace them.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace qvl {

enum class SpeechPriority { Text, Message };

// Texts [begin, end) of a frame, sent as one block at `priority`.
struct PriorityRun {
  SpeechPriority priority = SpeechPriority::Text;
  std::size_t begin = 0;
  std::size_t end = 0;
  friend bool operator==(const PriorityRun&, const PriorityRun&) = default;
};

// The runs for a frame whose texts, in speaking order, have `priorities` of their own.
std::vector<PriorityRun> priority_runs(std::span<const SpeechPriority> priorities);

}  // namespace qvl
