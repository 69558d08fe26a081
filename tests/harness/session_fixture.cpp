/*
 * The catalogue calls record the file name that setup() later passes as the first argument, so the
 * catalogue placed last is the one a run opens. set_options() edits a qvl.cfg already in the
 * directory, so one must be copied or written before it.
 */
#include "harness/session_fixture.h"

#include <stdexcept>

namespace qvl::testing {

void SessionFixture::copy_catalogue(const std::filesystem::path& from) {
  catalogue_ = from.filename().string();
  std::filesystem::copy_file(from, dir_.file(catalogue_), std::filesystem::copy_options::overwrite_existing);
}

void SessionFixture::write_catalogue(std::string_view text, std::string name) {
  catalogue_ = std::move(name);
  write_file(dir_.file(catalogue_), text);
}

void SessionFixture::copy_config(const std::filesystem::path& from) {
  std::filesystem::copy_file(from, dir_.file("qvl.cfg"), std::filesystem::copy_options::overwrite_existing);
}

void SessionFixture::write_config(std::string_view text) { write_file(dir_.file("qvl.cfg"), text); }

void SessionFixture::set_options(std::string_view digits) {
  std::string config = read("qvl.cfg");
  const std::size_t tag = config.find("[config] ");
  if (tag == std::string::npos) throw std::runtime_error("qvl.cfg has no [config] line");
  // The tag is 9 characters long: in "[config] 0010" the digits start 9 past the bracket and run
  // to the first non-digit or the end of the text.
  const std::size_t first = tag + 9;
  const std::size_t end = config.find_first_not_of("0123456789", first);
  config.replace(first, (end == std::string::npos ? config.size() : end) - first, digits);
  write_config(config);
}

SessionSetup SessionFixture::setup(std::string keys) const {
  SessionSetup s;
  s.dir = dir_.path();
  s.args = {catalogue_, "out.txt"};
  s.keys = std::move(keys);
  return s;
}

}  // namespace qvl::testing
