// The shelf: the catalogues of one folder, each listed by its own header (the issue's first
// header line and its months, "Talking Book Topics, March-April 2014"), newest first by the date
// the header prints, then those without a date by file name; files that cannot be read after
// them, each with its reason. Files that are no catalogue are passed over and only counted; so
// are FIFOs and devices, which are never opened. Subfolders and hidden files (".name") are no
// files of the shelf. Listing reads each file's layout and header alone: the issue is read whole
// only when it is opened or searched, and read again each time, so a file that changed since it
// was listed is read as it is then. Nothing is written in the folder.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "shelf/issue_date.h"
#include "shelf/issue_source.h"

namespace qvl {

struct ShelfIssue {
  enum class State { Catalogue, Unreadable, NotCatalogue };

  std::string file_name;  // as the folder lists it
  std::string path;       // the folder and the name, as the issue would be named to qvl alone
  State state = State::Catalogue;
  // UTF-8. A catalogue: its first header line and its months; a file that cannot be read: the
  // sentence saying so ("NAME can't be read: REASON"); a file that is no catalogue any more:
  // "NAME is not a catalogue".
  std::string heading;
  std::optional<IssueDate> date;
  bool same_heading_as_another = false;  // its row names the file too

  // The row the shelf shows and speaks.
  std::string row() const { return same_heading_as_another ? heading + " (" + file_name + ")" : heading; }
};

struct Shelf {
  std::string folder;  // as typed
  std::vector<ShelfIssue> issues;
  std::vector<std::string> passed_over;  // files that are no catalogue, by name

  int catalogue_count() const;
  // The rows: one per issue, then one that counts the files passed over (when there are any).
  int row_count() const { return static_cast<int>(issues.size()) + (passed_over.empty() ? 0 : 1); }
  std::string row(int index) const;
};

// "3 files here are not catalogues", "1 file here is not a catalogue".
std::string passed_over_row(std::size_t files);

// Lists `folder` (a directory); nothing, with `problem` saying why, when it cannot be listed.
std::optional<Shelf> read_shelf(FileSystem& fs, const std::string& folder, const IssueOpener& open,
                                std::string& problem);

// Reads the issue's header again: it is listed as it reads now (its heading, date and state).
// The shelf keeps its order; only the rows that name their file may change.
void read_issue_again(Shelf& shelf, std::size_t issue, const IssueOpener& open);

}  // namespace qvl
