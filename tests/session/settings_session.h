// Shared pieces of the settings screen session tests: a qvl.cfg built from its parts, a session
// in a scratch directory on a small catalogue, and ways to look at what one step added.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "harness/headless.h"
#include "harness/session_fixture.h"
#include "harness/temp_dir.h"

namespace qvl::settings_test {

namespace fs = std::filesystem;
using testing::Heard;
using testing::SessionResult;

inline const fs::path kFixtures = fs::path(QVL_FIXTURE_DIR) / "settings";

inline std::string crlf_lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

// A qvl.cfg in the usual order of its sections. Every option is off unless set, so the entry
// screen of the catalogue speaks nothing and the spoken texts of a run are the settings screens'.
struct ConfigParts {
  std::string options = "00000000000000000";
  std::vector<std::string> subtitles;
  std::vector<std::string> headings{"FICTION", "NONFICTION"};
  std::vector<std::string> auto_search;
  std::string hit_line = "[auto-stat] ";
  std::string append_line = "[append] NUMBER TITLE";
  std::string export_line = "[export] NUMBER";

  ConfigParts& option(int number, char value) {
    options[static_cast<std::size_t>(number - 1)] = value;
    return *this;
  }

  std::string text() const {
    std::vector<std::string> lines{"[config] " + options, "", "[subtitles]"};
    lines.insert(lines.end(), subtitles.begin(), subtitles.end());
    lines.insert(lines.end(), {"", "[headings]"});
    lines.insert(lines.end(), headings.begin(), headings.end());
    lines.insert(lines.end(), {"", "[auto-search]"});
    lines.insert(lines.end(), auto_search.begin(), auto_search.end());
    lines.insert(lines.end(), {"", append_line, export_line, hit_line});
    return crlf_lines(lines);
  }
};

// "Item 01" to "Item nn".
inline std::vector<std::string> numbered_items(int count, std::string_view stem = "Item ") {
  std::vector<std::string> items;
  for (int i = 1; i <= count; ++i) {
    items.push_back(std::string(stem) + (i < 10 ? "0" : "") + std::to_string(i));
  }
  return items;
}

inline std::string repeat(std::string_view key, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += key;
  return out;
}

// From the entry screen: F2, the highlight moved down to section `n`, Enter.
inline std::string open_section(int n) { return "<F2>" + repeat("<Down>", n - 1) + "<Enter>"; }

class SettingsSession : public testing::SessionFixture {
 protected:
  SettingsSession() { catalogue_ = "topics.txt"; }
  void use(const ConfigParts& parts) { write_config(parts.text()); }
  void write_config(const std::string& content) {
    config_written_ = content;
    SessionFixture::write_config(content);
  }
  void use_catalogue(const std::string& name) { catalogue_ = name; }

  SessionResult run(const std::string& keys, FileSystem* file_system = nullptr) {
    if (!fs::exists(file(catalogue_))) copy_catalogue(kFixtures / catalogue_);
    testing::SessionSetup s = setup(keys);
    s.fs = file_system;
    return testing::run_session(s);
  }

  std::string config_on_disk() const { return read("qvl.cfg"); }
  // Puts the configuration back as it was first written, between runs of one test.
  void restore_config() { SessionFixture::write_config(config_written_); }

  std::string config_written_;
};

// What the user heard during the keys that `after` ran beyond `before` (a run of a prefix of
// the same script).
inline std::vector<Heard> heard_since(const SessionResult& before, const SessionResult& after) {
  EXPECT_LE(before.heard.size(), after.heard.size());
  if (before.heard.size() > after.heard.size()) return {};
  EXPECT_TRUE(std::equal(before.heard.begin(), before.heard.end(), after.heard.begin()))
      << "the longer run heard something else first";
  return {after.heard.begin() + static_cast<std::ptrdiff_t>(before.heard.size()), after.heard.end()};
}

inline Heard said(std::string text) { return Heard{false, std::move(text)}; }
inline Heard beep() { return Heard{true, {}}; }

// Every cell of row `row` from column `first` to `last` has these colours.
inline ::testing::AssertionResult colours_are(const SessionResult& r, int row, int first, int last, int fg,
                                              int bg) {
  for (int c = first; c <= last; ++c) {
    const auto& cell = r.cell(row, c);
    if (cell.fg != fg || cell.bg != bg) {
      return ::testing::AssertionFailure() << "row " << row << " column " << c << " has " << int(cell.fg)
                                           << " on " << int(cell.bg) << ", not " << fg << " on " << bg;
    }
  }
  return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult cursor_at(const SessionResult& r, int row, int col) {
  if (r.screen.row() == row && r.screen.col() == col) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "cursor at (" << r.screen.row() << "," << r.screen.col()
                                       << "), not (" << row << "," << col << ")\n"
                                       << r.dump();
}

}  // namespace qvl::settings_test
