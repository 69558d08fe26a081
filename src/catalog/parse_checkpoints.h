// Places a forward read passed, with what the parse carried there, so that a move back can go on
// from the nearest one instead of reading the catalogue again from its first byte. A checkpoint
// lies between two paragraphs; it is recorded during every forward read, at most one per
// `spacing` bytes. When the list is full every other checkpoint is dropped and the spacing
// doubles, so memory stays flat however large the file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "seams/filesystem.h"
#include "store/config.h"

namespace qvl {

struct ParseCheckpoint {
  std::uint64_t offset = 0;  // the line start where the next paragraph's reading begins
  long long lines_seen = 0;
  long long entry_number = 0;
  long long headings_met = 0;  // CatalogState::headings_met there
  // Shared with the checkpoint before when equal: headings change rarely.
  std::shared_ptr<const std::string> heading;
  std::shared_ptr<const std::string> category;
  std::shared_ptr<const std::string> status_text;
  std::shared_ptr<const std::string> pending_status_text;
};

// What the checkpoints were read under: the file's version and every setting the entry count,
// headings and status texts depend on. No option is among them (option 8 changes only what an
// entry's fields hold, and the entry reached is read again from the checkpoint), so that
// switching one does not make the next move back read the whole catalogue again.
struct CheckpointKey {
  FileIdentity file;
  const Config* config = nullptr;
  std::uint64_t lists_revision = 0;
  std::size_t heading_count = 0;
  std::size_t subtitle_text_size = 0;

  friend bool operator==(const CheckpointKey&, const CheckpointKey&) = default;
};

class ParseCheckpoints {
 public:
  static constexpr std::size_t kMostKept = 2048;
  static constexpr std::uint64_t kFirstSpacing = std::uint64_t{64} << 10;
  // A place whose headings and status texts are longer than this in all is passed over, so that
  // a file of huge heading lines cannot make the list large.
  static constexpr std::size_t kMostTextBytes = 1024;

  // Tests choose a small spacing and list so that short catalogues have many checkpoints and thin out.
  explicit ParseCheckpoints(std::uint64_t first_spacing = kFirstSpacing, std::size_t most_kept = kMostKept)
      : first_spacing_(first_spacing < 1 ? 1 : first_spacing),
        most_kept_(most_kept < 2 ? 2 : most_kept),
        spacing_(first_spacing_) {}

  // Whether a read at `offset` should record one; cheap, asked before every paragraph.
  bool due(std::uint64_t offset) const { return offset >= next_at_; }
  // A forward read starts at the catalogue's first byte: recording may resume after a stop.
  void read_started();
  // Keeps `checkpoint` (which lies past every kept one) when it was read under `key`; a key
  // that differs from the kept ones' drops them all and stops recording until the next read
  // from the start, since the read that reached here may have seen older bytes or settings.
  void record(ParseCheckpoint checkpoint, const CheckpointKey& key);
  // The last checkpoint before entry `target` (its entry number below it), if it lies past
  // `offset` and was read under `key`; a different key drops them all.
  const ParseCheckpoint* nearest_before(double target, std::uint64_t offset, const CheckpointKey& key);
  void clear();
  // No recording until the next read from the start (the file cannot tell its identity).
  void stop();

  std::size_t size() const { return kept_.size(); }
  // The checkpoint recorded last, or nullptr.
  const ParseCheckpoint* last() const { return kept_.empty() ? nullptr : &kept_.back(); }
  std::uint64_t spacing() const { return spacing_; }
  // Bytes the list holds: its array and the texts it keeps.
  std::size_t bytes_held() const;
  // The text of `text` to keep, shared with the last checkpoint's when equal.
  std::shared_ptr<const std::string> share(const std::string& text,
                                           std::shared_ptr<const std::string> ParseCheckpoint::*field) const;

 private:
  void thin_out();

  std::vector<ParseCheckpoint> kept_;
  std::optional<CheckpointKey> key_;
  std::uint64_t first_spacing_;
  std::size_t most_kept_;
  std::uint64_t spacing_;
  std::uint64_t next_at_ = 0;
  bool stopped_ = false;  // until the next read from the start
};

}  // namespace qvl
