// How a catalogue's format is told from its first bytes, and the converted file that hands a
// web page's or PDF's text form to the line reader: its identity, and a changed source read again.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "catalog/line_reader.h"
#include "formats/converted_file.h"
#include "formats/source_format.h"
#include "harness/memory_file.h"

namespace qvl {
namespace {

using testing::MemoryFile;

TEST(SourceFormat, IsToldFromTheFirstBytes) {
  struct Case {
    std::string head;
    SourceFormat format;
  };
  const std::vector<Case> cases{
      {"%PDF-1.7\n%\xE2\xE3\xCF\xD3\n", SourceFormat::Pdf},
      {"\xEF\xBB\xBF  \r\n%PDF-1.4", SourceFormat::Pdf},
      {"<!DOCTYPE html>\n<html lang=en>", SourceFormat::WebPage},
      {"<!doctype HTML PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\">", SourceFormat::WebPage},
      {"\xEF\xBB\xBF\n\n  <HTML>", SourceFormat::WebPage},
      {"<head><title>x</title>", SourceFormat::WebPage},
      {"<body>", SourceFormat::WebPage},
      {"<html", SourceFormat::WebPage},
      {"<!-- saved from url=(0045)https://example.org/tbt.html -->\n<!DOCTYPE html>", SourceFormat::WebPage},
      {"<?xml version=\"1.0\"?>\n<!-- a -->\n<html xmlns=\"http://www.w3.org/1999/xhtml\">",
       SourceFormat::WebPage},
      {"Talking Book Topics, May 2026\r\n", SourceFormat::Text},
      {"<htmlx>", SourceFormat::Text},
      {"<p>Some paragraph</p>", SourceFormat::Text},  // no page around it
      {"text first <html>", SourceFormat::Text},
      {"<!-- never closed <html>", SourceFormat::Text},
      {"Notes: %PDF-1.4 in a line", SourceFormat::Text},
      {std::string(2000, ' ') + "<html>", SourceFormat::Text},  // beyond the first bytes
      {"", SourceFormat::Text},
      // Binary data named .html is read as text, and refused as no catalogue.
      {std::string("\x00\x01\x02\xFF<html>", 8), SourceFormat::Text},
      {std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x01\0", 20), SourceFormat::Text},
      {std::string("<!DOCTYPE html>\0", 16), SourceFormat::WebPage},
  };
  for (const Case& c : cases) EXPECT_EQ(format_of(c.head), c.format) << c.head;
}

Conversion upper_cased(std::string_view bytes) {
  std::string text(bytes);
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (text.find("BAD") != std::string::npos) return {{}, "it is bad"};
  return {text, {}};
}

TEST(ConvertedFile, ReadsSeeksAndRewindsTheTextWithTheSourcesIdentity) {
  auto owned = std::make_unique<MemoryFile>("first line\nsecond line\n");
  MemoryFile& source = *owned;
  ConvertedOpening opened = open_converted(std::move(owned), upper_cased);
  ASSERT_TRUE(opened.file) << opened.problem;
  EXPECT_EQ(opened.file->identity(), source.identity());
  LineReader reader(std::move(opened.file));
  EXPECT_EQ(reader.next(false), "FIRST LINE");
  ASSERT_TRUE(reader.seek(11, 1));
  EXPECT_EQ(reader.next(false), "SECOND LINE");
  reader.rewind();
  EXPECT_EQ(reader.next(false), "FIRST LINE");
}

TEST(ConvertedFile, ASourceChangedSinceIsConvertedAgainAtTheNextRewind) {
  auto owned = std::make_unique<MemoryFile>("old text\n");
  MemoryFile& source = *owned;
  ConvertedOpening opened = open_converted(std::move(owned), upper_cased);
  ASSERT_TRUE(opened.file);
  InputFile& file = *opened.file;
  const auto before = file.identity();
  source.bytes() = "new text\n";
  source.touch();
  std::error_code error;
  char buffer[16] = {};
  ASSERT_TRUE(file.rewind(error));
  EXPECT_EQ(std::string(buffer, file.read(buffer, sizeof buffer, error)), "NEW TEXT\n");
  EXPECT_NE(file.identity(), before);  // so positions remembered in the old text are dropped
  EXPECT_EQ(file.identity(), source.identity());
  // A version that no longer converts leaves the text that did, under its identity.
  source.bytes() = "bad text\n";
  source.touch();
  ASSERT_TRUE(file.rewind(error));
  EXPECT_EQ(std::string(buffer, file.read(buffer, sizeof buffer, error)), "NEW TEXT\n");
  EXPECT_NE(file.identity(), source.identity());
}

// A file that says it is small and holds more: one that grows while it is read.
class GrowingFile final : public InputFile {
 public:
  std::size_t read(char* buffer, std::size_t size, std::error_code& error) override {
    return content_.read(buffer, size, error);
  }
  bool rewind(std::error_code& error) override { return content_.rewind(error); }
  std::optional<FileIdentity> identity() const override { return FileIdentity{.size = 100}; }

 private:
  testing::GeneratedFile content_{"<html>", kMostConvertedSourceBytes, ' ', ""};
};

TEST(ConvertedFile, RefusesWhatItCannotReadOrConvert) {
  EXPECT_EQ(open_converted(std::make_unique<MemoryFile>("bad"), upper_cased).problem, "it is bad");
  auto failing = std::make_unique<MemoryFile>(std::string(100, 'x'));
  failing->fail_at(50);
  EXPECT_EQ(open_converted(std::move(failing), upper_cased).problem,
            std::make_error_code(std::errc::io_error).message());
  // Past the limit it is refused before it is read, or as soon as the read passes it.
  const std::string too_large = "it is 65 MB, and qvl reads web pages and PDF files of up to 64 MB";
  EXPECT_EQ(
      open_converted(std::make_unique<testing::GeneratedFile>("<html>", (65 << 20) - 6, ' ', ""), upper_cased)
          .problem,
      too_large);
  const ConvertedOpening grown = open_converted(std::make_unique<GrowingFile>(), upper_cased);
  EXPECT_FALSE(grown.file);
  EXPECT_EQ(grown.problem, "it is 65 MB, and qvl reads web pages and PDF files of up to 64 MB");
}

}  // namespace
}  // namespace qvl
