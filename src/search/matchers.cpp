#include "search/matchers.h"

#include <array>
#include <cstring>

#include "text/cp437.h"

namespace qvl {
namespace {

// The case rule as a table, so folding a text is one lookup per byte.
using FoldTable = std::array<char, 256>;

FoldTable make_table(char (*fold)(char)) {
  FoldTable table{};
  for (int byte = 0; byte < 256; ++byte) {
    table[static_cast<std::size_t>(byte)] = fold(static_cast<char>(byte));
  }
  return table;
}

const FoldTable kLower = make_table(text::lower_char);
const FoldTable kUpper = make_table(text::upper_char);

void fold_into(std::string& out, std::string_view text, const FoldTable& table) {
  out.resize(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    out[i] = table[static_cast<unsigned char>(text[i])];
  }
}

const std::string& searched_text(const Entry& entry, int category) {
  return category < kAnnotationCategory ? entry.field(category) : entry.text;
}

}  // namespace

FieldMatcher::FieldMatcher(int category, std::string_view term)
    : category_(category), term_(text::to_lower(term)), first_{} {
  if (term_.empty()) return;
  for (int byte = 0; byte < 256 && first_forms_ < 2; ++byte) {
    if (kLower[static_cast<std::size_t>(byte)] == term_.front()) {
      first_[static_cast<std::size_t>(first_forms_++)] = static_cast<char>(byte);
    }
  }
}

bool FieldMatcher::found_at(const char* start) const {
  for (std::size_t i = 1; i < term_.size(); ++i) {
    if (kLower[static_cast<unsigned char>(start[i])] != term_[i]) return false;
  }
  return true;
}

bool FieldMatcher::matches(const Entry& entry) const {
  const std::string& text = searched_text(entry, category_);
  if (term_.empty()) return true;
  if (text.size() < term_.size()) return false;
  // Candidates are the places where the term could start; each form of the first byte keeps
  // its own next place, and the earlier of the two is tried first.
  const char* const last_start = text.data() + (text.size() - term_.size());
  auto next_of = [last_start](const char* from, char byte) -> const char* {
    if (from > last_start) return nullptr;
    const auto room = static_cast<std::size_t>(last_start - from) + 1;
    return static_cast<const char*>(std::memchr(from, static_cast<unsigned char>(byte), room));
  };
  std::array<const char*, 2> next{};
  for (int f = 0; f < first_forms_; ++f) next[f] = next_of(text.data(), first_[f]);
  for (;;) {
    int form = -1;
    for (int f = 0; f < first_forms_; ++f) {
      if (next[f] != nullptr && (form < 0 || next[f] < next[form])) form = f;
    }
    if (form < 0) return false;
    if (found_at(next[form])) return true;
    next[form] = next_of(next[form] + 1, first_[form]);
  }
}

AutoSearchMatcher::AutoSearchMatcher(const std::vector<std::string>& terms) {
  terms_.reserve(terms.size());
  for (const std::string& term : terms) terms_.push_back(text::to_upper(term));
}

std::optional<std::size_t> AutoSearchMatcher::first_hit(const Entry& entry) {
  // The lines after annotation_end only close the entry (its number repeated, download links).
  for (int line = 1; line <= entry.annotation_end; ++line) {
    fold_into(folded_, entry.lines[line], kUpper);
    for (std::size_t k = 0; k < terms_.size(); ++k) {
      if (folded_.find(terms_[k]) != std::string::npos) return k;
    }
  }
  return std::nullopt;
}

}  // namespace qvl
