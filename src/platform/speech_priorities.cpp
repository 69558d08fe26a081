/*
 * Splits a frame after its last Message into at most two adjoining runs, leaving out empty ones.
 */
#include "platform/speech_priorities.h"

namespace qvl {

std::vector<PriorityRun> priority_runs(std::span<const SpeechPriority> priorities) {
  std::size_t last_message_end = 0;
  for (std::size_t i = 0; i < priorities.size(); ++i) {
    // One past the index, so 0 means none: Text, Message, Text gives 2, hence runs [0, 2) and [2,
    // 3).
    if (priorities[i] == SpeechPriority::Message) last_message_end = i + 1;
  }
  std::vector<PriorityRun> runs;
  if (last_message_end > 0) runs.push_back({SpeechPriority::Message, 0, last_message_end});
  if (last_message_end < priorities.size()) {
    runs.push_back({SpeechPriority::Text, last_message_end, priorities.size()});
  }
  return runs;
}

}  // namespace qvl
