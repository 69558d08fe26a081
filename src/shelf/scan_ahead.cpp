/*
 * Worker threads claim positions in the wanted list under one mutex, open and look through the
 * files outside it, and leave each result in a map by position. The taker removes results strictly
 * in order, however the workers finish, and each removal lets one more position be claimed. One
 * condition variable serves both sides.
 */
#include "shelf/scan_ahead.h"

#include <algorithm>
#include <cstring>
#include <exception>

namespace qvl {
namespace {

// Pieces of this size keep a worker's memory small; a line longer than one cannot be told about.
constexpr std::size_t kPieceBytes = std::size_t{256} << 10;
// With a 256 KiB piece for each worker, eight of them use 2 MiB for pieces at most.
constexpr unsigned kMostWorkers = 8;

bool any_candidate(const char* from, const char* to, std::span<const CandidateFinder* const> finders) {
  for (const CandidateFinder* finder : finders) {
    if (finder->first_candidate(from, to) != to) return true;
  }
  return false;
}

}  // namespace

bool may_hold_candidate(InputFile& file, std::span<const CandidateFinder* const> finders) {
  std::vector<char> piece(kPieceBytes);
  std::size_t held = 0;  // bytes at the start of the piece: a line begun in the last read
  std::error_code error;
  bool may_hold = false;
  for (;;) {
    const std::size_t got = file.read(piece.data() + held, piece.size() - held, error);
    // In doubt the answer is yes: a needless yes costs one full search of the issue, a wrong no
    // would lose its hits.
    if (error) {
      may_hold = true;
      break;
    }
    const std::size_t filled = held + got;
    if (got == 0) {
      // The last line, without its end (the parser never delivers it; looking costs nothing).
      may_hold = any_candidate(piece.data(), piece.data() + filled, finders);
      break;
    }
    const char* const last_end = static_cast<const char*>(memrchr(piece.data(), '\n', filled));
    if (last_end == nullptr) {
      // Leaving here when the piece is full also keeps the next read's size above zero, so that a
      // read of 0 bytes means the end of the file.
      if (filled == piece.size()) {
        may_hold = true;  // a line longer than a piece
        break;
      }
      held = filled;
      continue;
    }
    // Only whole lines are looked through, and the rest is carried over: with 262144 bytes filled
    // and the last line end at offset 262099, lines is 262100 and 44 bytes move to the front.
    const std::size_t lines = static_cast<std::size_t>(last_end - piece.data()) + 1;
    if (any_candidate(piece.data(), piece.data() + lines, finders)) {
      may_hold = true;
      break;
    }
    held = filled - lines;
    std::memmove(piece.data(), piece.data() + lines, held);
  }
  file.rewind(error);
  return may_hold;
}

ScanAhead::ScanAhead(std::vector<std::string> paths, std::vector<std::size_t> wanted, const IssueOpener& open,
                     std::vector<const CandidateFinder*> finders)
    : paths_(std::move(paths)), wanted_(std::move(wanted)), open_(open), finders_(std::move(finders)) {
  // The number of cores may be reported as 0 when unknown. With 16 cores and 3 wanted issues, 3
  // workers start; with nothing wanted, none.
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const auto count = static_cast<unsigned>(std::min<std::size_t>({cores, kMostWorkers, wanted_.size()}));
  for (unsigned k = 0; k < count; ++k) workers_.emplace_back([this] { work(); });
}

ScanAhead::~ScanAhead() {
  {
    // Set under the mutex, so a worker about to wait cannot miss it.
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

void ScanAhead::work() {
  for (;;) {
    std::size_t position = 0;
    {
      std::unique_lock lock(mutex_);
      // With nothing taken, positions 0 to 15 can be claimed; the first take() opens 16.
      changed_.wait(
          lock, [this] { return stopping_ || claimed_ == wanted_.size() || claimed_ < taken_ + kMostAhead; });
      if (stopping_ || claimed_ == wanted_.size()) return;
      position = claimed_++;
    }
    ScannedIssue scanned;
    // An exception leaving a thread would end the program. The failure is stored as a result
    // instead, since take() would wait forever for a position that never came.
    try {
      scanned.source = open_(paths_[wanted_[position]], IssueReading::Whole);
      if (scanned.source.file) scanned.may_hold = may_hold_candidate(*scanned.source.file, finders_);
      if (!scanned.may_hold) scanned.source.file.reset();  // a web page's text form let go at once
    } catch (const std::exception& failure) {
      scanned = ScannedIssue{};
      scanned.source.problem = failure.what();
    }
    {
      const std::lock_guard lock(mutex_);
      ready_.emplace(position, std::move(scanned));
    }
    // Workers and the taker wait on the same variable, so waking just one could wake the wrong
    // one.
    changed_.notify_all();
  }
}

// Call it only while done() is false, or it waits for a position that never comes, and from the
// same thread as done(), which reads taken_ without the lock.
ScannedIssue ScanAhead::take() {
  std::unique_lock lock(mutex_);
  const std::size_t position = taken_;
  changed_.wait(lock, [&] { return ready_.contains(position); });
  ScannedIssue scanned = std::move(ready_.at(position));
  ready_.erase(position);
  ++taken_;
  lock.unlock();
  changed_.notify_all();
  return scanned;
}

}  // namespace qvl
