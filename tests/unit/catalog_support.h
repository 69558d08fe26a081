// Shared set-up for the catalogue parsing tests: readers over bytes or fixture files, and
// configurations with given heading and subtitle lists.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "harness/memory_file.h"
#include "store/config.h"

namespace qvl::testing {

inline std::string fixture_bytes(const std::string& name) {
  std::ifstream in(std::string(QVL_FIXTURE_DIR) + "/catalog/" + name, std::ios::binary);
  if (!in) throw std::runtime_error("missing fixture " + name);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::unique_ptr<LineReader> reader_over(std::string bytes) {
  return std::make_unique<LineReader>(std::make_unique<MemoryFile>(std::move(bytes)));
}

inline Config config_with(std::vector<std::string> headings, std::vector<std::string> subtitles = {},
                          bool parse_references = false) {
  Config config;
  config.headings = std::move(headings);
  config.subtitles = std::move(subtitles);
  for (const std::string& subtitle : config.subtitles) config.subtitle_text += subtitle;
  config.options[option::kParseReferences] = parse_references ? 1 : 0;
  config.lists_changed();
  return config;
}

// A catalogue state in a topic layout, its issue header set as a begun catalogue would have it,
// for extracting paragraphs set with set_paragraph.
inline CatalogState topic_state() {
  CatalogState catalog;
  catalog.uses_topic_headings = true;
  catalog.issue_header = {"", "Talking Book Topics", "March-April 2024", "Vol 1"};
  return catalog;
}

// Makes `lines` the paragraph in `entry`, as collection leaves it.
inline void set_paragraph(Entry& entry, const std::vector<std::string>& lines) {
  entry.line_count = static_cast<int>(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) entry.lines[i + 1] = lines[i];
}

// A catalogue over `bytes`, begun: layout recognised and issue header read.
inline CatalogState begun_catalog(std::string bytes) {
  CatalogState catalog;
  catalog.reader = reader_over(std::move(bytes));
  if (!begin_catalog(catalog)) throw std::runtime_error("fixture layout not recognised");
  return catalog;
}

// The header every topic-layout test body is put behind.
inline const std::string kTopicHeader =
    "Talking Book Topics, March-April 2024\nx\nTalking Book Topics\nMarch-April 2024\nVol 1\n\n";
inline const std::string kCassetteHeader = "CASSETTE BOOKS\nx\nSpring\n2024\nx\nIssue 7\n\n";

// Names parameterised cases after their `name` member.
struct CaseName {
  template <class Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& param) const {
    return param.param.name;
  }
};

inline std::vector<std::string> entry_lines(const Entry& entry) {
  return {entry.lines.begin() + 1, entry.lines.begin() + 1 + entry.line_count};
}

// Runs collect_entry and returns the lines of the paragraph it read: those of the new entry when
// the paragraph was one, otherwise those left in the working paragraph.
inline std::vector<std::string> collect_lines(CatalogState& catalog, const Config& config) {
  catalog.entry_parsed = 0;
  collect_entry(catalog, config);
  return entry_lines(catalog.entry_parsed ? catalog.entry : catalog.paragraph);
}

}  // namespace qvl::testing
