#include "search/matchers.h"

#include "text/cp437.h"

namespace qvl {
namespace {

void fold_into(std::string& out, std::string_view text, char (*fold)(char)) {
  out.resize(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) out[i] = fold(text[i]);
}

const std::string& searched_text(const Entry& entry, int category) {
  return category < kAnnotationCategory ? entry.field(category) : entry.text;
}

}  // namespace

FieldMatcher::FieldMatcher(int category, std::string_view term)
    : category_(category), term_(text::to_lower(term)) {}

bool FieldMatcher::matches(const Entry& entry) {
  const std::string& text = searched_text(entry, category_);
  if (text.size() < term_.size()) return false;
  fold_into(folded_, text, text::lower_char);
  return folded_.find(term_) != std::string::npos;
}

AutoSearchMatcher::AutoSearchMatcher(const std::vector<std::string>& terms) {
  terms_.reserve(terms.size());
  for (const std::string& term : terms) terms_.push_back(text::to_upper(term));
}

std::optional<std::size_t> AutoSearchMatcher::first_hit(const Entry& entry) {
  for (int line = 1; line <= entry.line_count; ++line) {
    fold_into(folded_, entry.lines[line], text::upper_char);
    for (std::size_t k = 0; k < terms_.size(); ++k) {
      if (folded_.find(terms_[k]) != std::string::npos) return k;
    }
  }
  return std::nullopt;
}

}  // namespace qvl
