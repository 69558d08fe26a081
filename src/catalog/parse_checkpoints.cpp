/*
 * Keeps snapshots of the parse state at file offsets, so that a later read of the same file with
 * the same config can seek ahead instead of reading the lines between. record_checkpoint gathers
 * the state and hands it to ParseCheckpoints::record, which thins a full list; leap_to_checkpoint
 * picks a snapshot, seeks the reader and restores the state from it. A key ties the snapshots to
 * their file and config, and a mismatch drops them all.
 */
#include "catalog/parse_checkpoints.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "catalog/catalog.h"

namespace qvl {
namespace {

constexpr std::uint64_t kNever = std::numeric_limits<std::uint64_t>::max();

std::optional<CheckpointKey> key_of(const CatalogState& catalog, const Config& config) {
  const std::optional<FileIdentity> file = catalog.reader->file_identity();
  if (!file) return std::nullopt;
  CheckpointKey key;
  key.file = *file;
  // The config goes in by address, so its revision and list sizes are added to tell changes made
  // within the same object.
  key.config = &config;
  key.lists_revision = config.lists_revision;
  key.heading_count = config.headings.size();
  key.subtitle_text_size = config.subtitle_text.size();
  return key;
}

}  // namespace

void ParseCheckpoints::read_started() {
  stopped_ = false;
  // The stretch up to the last kept checkpoint is already covered: with one at 4000 and a spacing
  // of 1000, the next is set for 5000.
  next_at_ = kept_.empty() ? 0 : kept_.back().offset + spacing_;
}

void ParseCheckpoints::clear() {
  kept_.clear();
  kept_.shrink_to_fit();
  key_.reset();
  spacing_ = first_spacing_;
  next_at_ = 0;
}

void ParseCheckpoints::stop() {
  stopped_ = true;
  next_at_ = kNever;
}

void ParseCheckpoints::record(ParseCheckpoint checkpoint, const CheckpointKey& key) {
  if (stopped_) return;
  if (key_ && !(*key_ == key)) {
    clear();
    // Must follow clear(), which sets next_at_ to 0; recording then rests until read_started().
    stop();
    return;
  }
  key_ = key;
  if (kept_.size() >= most_kept_) thin_out();
  kept_.push_back(std::move(checkpoint));
  // Uses the spacing as thin_out() may just have doubled it.
  next_at_ = kept_.back().offset + spacing_;
}

void ParseCheckpoints::thin_out() {
  std::size_t kept = 0;
  // Every second checkpoint stays, the first among them: offsets 0, 100, 200, 300 become 0, 200,
  // and a spacing of 100 becomes 200 to match.
  for (std::size_t i = 0; i < kept_.size(); i += 2) kept_[kept++] = std::move(kept_[i]);
  kept_.resize(kept);
  spacing_ *= 2;
}

const ParseCheckpoint* ParseCheckpoints::nearest_before(double target, std::uint64_t offset,
                                                        const CheckpointKey& key) {
  if (!key_ || !(*key_ == key)) {
    clear();
    return nullptr;
  }
  // Entry numbers never fall as the offsets rise.
  const auto after = std::partition_point(kept_.begin(), kept_.end(), [target](const auto& c) {
    // Strictly below the target: with entry numbers 5, 10, 10, 15 and target 10, the checkpoint at
    // 5 is taken.
    return static_cast<double>(c.entry_number) < target;
  });
  if (after == kept_.begin()) return nullptr;
  const ParseCheckpoint& nearest = *(after - 1);
  // Only a checkpoint ahead of the reader is worth a leap. The pointer goes into kept_, so it
  // lasts only until the list changes.
  return nearest.offset > offset ? &nearest : nullptr;
}

std::shared_ptr<const std::string> ParseCheckpoints::share(
    const std::string& text, std::shared_ptr<const std::string> ParseCheckpoint::*field) const {
  if (!kept_.empty()) {
    // Comparing with the newest checkpoint alone is enough for a run of checkpoints under one
    // heading to share a single string.
    const auto& last = kept_.back().*field;
    if (last && *last == text) return last;
  }
  return std::make_shared<const std::string>(text);
}

std::size_t ParseCheckpoints::bytes_held() const {
  std::size_t bytes = kept_.capacity() * sizeof(ParseCheckpoint);
  const ParseCheckpoint* before = nullptr;
  for (const ParseCheckpoint& checkpoint : kept_) {
    for (const auto field : {&ParseCheckpoint::heading, &ParseCheckpoint::category,
                             &ParseCheckpoint::status_text, &ParseCheckpoint::pending_status_text}) {
      const auto& text = checkpoint.*field;
      // Texts are shared only with the checkpoint just before (thinning keeps some shared
      // further apart, which this counts again: an upper bound).
      if (text && (before == nullptr || before->*field != text)) {
        bytes += sizeof(std::string) + text->capacity() + 2 * sizeof(void*);
      }
    }
    before = &checkpoint;
  }
  return bytes;
}

void record_checkpoint(CatalogState& catalog, const Config& config, std::uint64_t offset) {
  ParseCheckpoints& checkpoints = catalog.checkpoints;
  const std::size_t text_bytes = catalog.current_heading.size() + catalog.current_category.size() +
                                 catalog.status_text.size() + catalog.pending_status_text.size();
  // Where a text still comes from the read before, a later read could differ: no checkpoint.
  if (text_bytes > ParseCheckpoints::kMostTextBytes || catalog.carried_over.any()) return;
  const std::optional<CheckpointKey> key = key_of(catalog, config);
  if (!key) {
    // Without a file identity no checkpoint of this read could be matched later, so recording
    // stops altogether, while the return above skips just this one.
    checkpoints.stop();
    return;
  }
  ParseCheckpoint checkpoint;
  checkpoint.offset = offset;
  checkpoint.lines_seen = catalog.lines_seen();
  checkpoint.entry_number = catalog.entry_number;
  checkpoint.headings_met = catalog.headings_met;
  checkpoint.heading = checkpoints.share(catalog.current_heading, &ParseCheckpoint::heading);
  checkpoint.category = checkpoints.share(catalog.current_category, &ParseCheckpoint::category);
  checkpoint.status_text = checkpoints.share(catalog.status_text, &ParseCheckpoint::status_text);
  checkpoint.pending_status_text =
      checkpoints.share(catalog.pending_status_text, &ParseCheckpoint::pending_status_text);
  checkpoints.record(std::move(checkpoint), *key);
}

bool leap_to_checkpoint(CatalogState& catalog, const Config& config, double target) {
  if (!catalog.reader) return false;
  const std::optional<std::uint64_t> offset = catalog.reader->line_start_offset();
  const std::optional<CheckpointKey> key = key_of(catalog, config);
  if (!offset || !key) return false;
  const ParseCheckpoint* nearest = catalog.checkpoints.nearest_before(target, *offset, *key);
  if (nearest == nullptr) return false;
  if (!catalog.reader->seek(nearest->offset, nearest->lines_seen)) {
    // This also destroys what `nearest` points to, so nothing may read it afterwards.
    catalog.checkpoints.clear();
    return false;
  }
  catalog.entry_number = nearest->entry_number;
  catalog.entry_parsed = 0;
  catalog.current_heading = *nearest->heading;
  catalog.current_category = *nearest->category;
  catalog.status_text = *nearest->status_text;
  catalog.pending_status_text = *nearest->pending_status_text;
  // All four texts now come from the checkpoint, and one is recorded only when nothing was carried
  // over.
  catalog.carried_over = {false, false, false, false};
  // A heading met on the way would have set the flag, and nothing drew rows 24 and 25 since.
  if (nearest->headings_met > catalog.headings_met) catalog.heading_changed = true;
  // Updated after the comparison, which needs the count from before the leap: 3 then and 5 at the
  // checkpoint means a heading was passed.
  catalog.headings_met = nearest->headings_met;
  catalog.hold.forget();  // its views went with the seek
  return true;
}

}  // namespace qvl
