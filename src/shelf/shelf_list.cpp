#include "shelf/shelf_list.h"

#include <algorithm>
#include <map>
#include <string_view>

#include "catalog/catalog.h"
#include "text/utf8.h"

namespace qvl {
namespace {

// File names compared as a reader expects: runs of digits by their value ("issue9" before
// "issue10"), everything else byte by byte.
bool name_before(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  while (i < a.size() && j < b.size()) {
    if (digit(a[i]) && digit(b[j])) {
      std::size_t end_a = i, end_b = j;
      while (end_a < a.size() && digit(a[end_a])) ++end_a;
      while (end_b < b.size() && digit(b[end_b])) ++end_b;
      std::string_view run_a = a.substr(i, end_a - i), run_b = b.substr(j, end_b - j);
      while (run_a.size() > 1 && run_a.front() == '0') run_a.remove_prefix(1);
      while (run_b.size() > 1 && run_b.front() == '0') run_b.remove_prefix(1);
      if (run_a.size() != run_b.size()) return run_a.size() < run_b.size();
      if (run_a != run_b) return run_a < run_b;
      i = end_a;
      j = end_b;
      continue;
    }
    if (a[i] != b[j]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
    ++i;
    ++j;
  }
  if (a.size() - i != b.size() - j) return a.size() - i < b.size() - j;
  return a < b;
}

// Catalogues first, newest first, then those without a date; files that cannot be read last;
// by file name among equals.
bool listed_before(const ShelfIssue& a, const ShelfIssue& b) {
  const auto rank = [](const ShelfIssue& issue) {
    if (issue.state != ShelfIssue::State::Catalogue) return 2;
    return issue.date ? 0 : 1;
  };
  if (rank(a) != rank(b)) return rank(a) < rank(b);
  if (a.date && b.date && (a.date->newer_than(*b.date) || b.date->newer_than(*a.date))) {
    return a.date->newer_than(*b.date);
  }
  return name_before(a.file_name, b.file_name);
}

std::string joined_path(const std::string& folder, const std::string& name) {
  return folder.ends_with('/') ? folder + name : folder + "/" + name;
}

// The heading of a catalogue: its first header line (the title line where that is blank) with
// the date the header prints, unless the line holds it already.
std::string catalogue_heading(const CatalogState& catalog, const std::optional<IssueDate>& date,
                              bool utf8_text) {
  const auto& header = catalog.issue_header;
  std::string heading = header[1].empty() ? header[2] : header[1];
  if (date) {
    if (heading.find(date->printed) == std::string::npos)
      heading += (heading.empty() ? "" : ", ") + date->printed;
  }
  return utf8_text ? heading : text::utf8_or_cp437(heading);
}

// What the file's header says of it. No catalogue also when the file ends before its header
// does: it holds no entry. A file whose reads fail on the way cannot be read.
void read_header(ShelfIssue& issue, IssueSource source) {
  CatalogState catalog;
  catalog.reader = std::make_unique<LineReader>(std::move(source.file));
  bool catalogue = false;
  try {
    catalogue = begin_catalog_header(catalog);
  } catch (const CatalogEnd&) {
    if (catalog.reader->read_failed()) {
      // Not a file that ends early: one whose reads fail cannot be told to be no catalogue.
      issue.state = ShelfIssue::State::Unreadable;
      issue.heading = issue.file_name + " can't be read: a read of it failed";
      issue.date.reset();
      return;
    }
  }
  if (!catalogue) {
    issue.state = ShelfIssue::State::NotCatalogue;
    issue.heading = issue.file_name + " is not a catalogue";
    issue.date.reset();
    return;
  }
  const auto& header = catalog.issue_header;
  issue.state = ShelfIssue::State::Catalogue;
  issue.date = issue_date(header[1], header[2], header[3]);
  issue.heading = catalogue_heading(catalog, issue.date, source.text_form);
}

// The file by its header; a web page or PDF whose head (the head of the page, its first pages)
// shows no catalogue is read whole before it is taken for none.
void list_file(ShelfIssue& issue, const IssueOpener& open) {
  for (const IssueReading reading : {IssueReading::Header, IssueReading::Whole}) {
    IssueSource source = open(issue.path, reading);
    if (!source.regular) {
      issue.state = ShelfIssue::State::NotCatalogue;
      return;
    }
    if (!source.file && reading == IssueReading::Header && source.text_form)
      continue;  // a head that is no text
    if (!source.file) {
      issue.state = source.missing ? ShelfIssue::State::NotCatalogue : ShelfIssue::State::Unreadable;
      issue.heading = issue.file_name + (source.missing ? " not found" : " can't be read: " + source.problem);
      issue.date.reset();
      return;
    }
    const bool text_form = source.text_form;
    read_header(issue, std::move(source));
    if (issue.state == ShelfIssue::State::Catalogue || !text_form) return;
  }
}

// A row that reads like another's names its file too, so that two issues with one header (the
// same issue saved as text and as a web page, say) can be told apart.
void name_alike_rows(Shelf& shelf) {
  std::map<std::string, int> seen;
  for (const ShelfIssue& issue : shelf.issues) ++seen[issue.heading];
  for (ShelfIssue& issue : shelf.issues) issue.same_heading_as_another = seen[issue.heading] > 1;
}

}  // namespace

int Shelf::catalogue_count() const {
  return static_cast<int>(std::count_if(issues.begin(), issues.end(), [](const ShelfIssue& issue) {
    return issue.state == ShelfIssue::State::Catalogue;
  }));
}

std::string passed_over_row(std::size_t files) {
  return files == 1 ? "1 file here is not a catalogue"
                    : std::to_string(files) + " files here are not catalogues";
}

std::string Shelf::row(int index) const {
  if (index < static_cast<int>(issues.size())) return issues[static_cast<std::size_t>(index)].row();
  return passed_over_row(passed_over.size());
}

std::optional<Shelf> read_shelf(FileSystem& fs, const std::string& folder, const IssueOpener& open,
                                std::string& problem) {
  std::optional<std::vector<std::string>> names = fs.list_directory(folder);
  if (!names) {
    problem = "it cannot be listed";
    return std::nullopt;
  }
  Shelf shelf;
  shelf.folder = folder;
  for (const std::string& name : *names) {
    if (name.empty() || name.front() == '.') continue;
    ShelfIssue issue{name, joined_path(folder, name)};
    if (fs.type_of(issue.path) == EntryType::Directory) continue;
    list_file(issue, open);
    if (issue.state == ShelfIssue::State::NotCatalogue) {
      shelf.passed_over.push_back(name);
    } else {
      shelf.issues.push_back(std::move(issue));
    }
  }
  std::sort(shelf.issues.begin(), shelf.issues.end(), listed_before);
  std::sort(shelf.passed_over.begin(), shelf.passed_over.end(), name_before);
  name_alike_rows(shelf);
  return shelf;
}

void read_issue_again(Shelf& shelf, std::size_t index, const IssueOpener& open) {
  ShelfIssue& issue = shelf.issues[index];
  list_file(issue, open);
  if (issue.state == ShelfIssue::State::NotCatalogue && issue.heading.empty()) {
    issue.heading = issue.file_name + " is not a catalogue";
  }
  name_alike_rows(shelf);
}

}  // namespace qvl
