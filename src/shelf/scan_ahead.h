// The shelf's search looks through the issues ahead of the one it searches, side by side on
// worker threads: each is opened (a web page or PDF converted) and its bytes looked through, from
// the first to the last, for any place where what the search looks for could stand (its
// CandidateFinder: what the search's skim asks of each entry, asked of the whole file). An issue
// without one holds no hit and is passed over without being read as a catalogue at all, so a
// search for a term that occurs nowhere costs about what looking through the bytes costs. The
// places lie within one line of the bytes (see CandidateFinder), so the bytes are looked through
// in pieces cut at line ends; an issue the look cannot tell about (a line longer than a piece, a
// failed read) counts as one that may hold a hit.
//
// The search takes the issues in order, each once; the workers run at most kMostAhead issues
// ahead of it, so at most that many files (a web page's or PDF's text form in memory) are held
// open, and only those that may hold a hit. Destroying the look-ahead stops the workers and
// waits for them (an issue being converted is finished first).
#pragma once

#include <condition_variable>
#include <cstddef>
#include <map>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "catalog/catalog.h"
#include "shelf/issue_source.h"

namespace qvl {

// Whether `file`'s bytes hold a place where one of the finders sees a candidate; true also when
// that cannot be told. Reads from the first byte; the file is rewound afterwards.
bool may_hold_candidate(InputFile& file, std::span<const CandidateFinder* const> finders);

struct ScannedIssue {
  IssueSource source;     // the issue opened whole, at its first byte (null file: cannot be read)
  bool may_hold = false;  // its bytes hold a candidate
};

class ScanAhead {
 public:
  // Looks through the issues at `paths[k]` for `k` in `wanted` (in that order), with the
  // finders, which must stay as they are meanwhile.
  ScanAhead(std::vector<std::string> paths, std::vector<std::size_t> wanted, const IssueOpener& open,
            std::vector<const CandidateFinder*> finders);
  ~ScanAhead();
  ScanAhead(const ScanAhead&) = delete;
  ScanAhead& operator=(const ScanAhead&) = delete;

  // The look at the next wanted issue, waiting for it when it is not done yet.
  ScannedIssue take();
  bool done() const { return taken_ == wanted_.size(); }

 private:
  void work();

  static constexpr std::size_t kMostAhead = 16;  // issues looked at beyond the one taken

  std::vector<std::string> paths_;
  std::vector<std::size_t> wanted_;
  const IssueOpener& open_;
  std::vector<const CandidateFinder*> finders_;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t claimed_ = 0;  // wanted_[0, claimed_) are claimed by a worker
  std::size_t taken_ = 0;    // wanted_[0, taken_) are taken
  bool stopping_ = false;
  std::map<std::size_t, ScannedIssue> ready_;  // by position in wanted_
  std::vector<std::thread> workers_;
};

}  // namespace qvl
