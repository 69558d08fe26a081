// The readers' modules: where the program looks for them, what it says when one is missing or is
// not what it should be, and the modules the build made, loaded for real.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "formats/format_readers.h"
#include "formats/web_page.h"
#include "harness/temp_dir.h"
#include "platform/posix_modules.h"
#include "product.h"
#include "shell/catalog_source.h"

namespace fs = std::filesystem;
using qvl::testing::TempDir;

namespace qvl {
namespace {

TEST(ModuleFolder, IsLibQvlUnderThePrefixOrInTheBuildFolder) {
  const struct {
    std::string program;
    std::string folder;
  } cases[] = {
      {"/usr/bin/qvl", "/usr/lib/qvl"},
      {"/opt/qvl/bin/qvl", "/opt/qvl/lib/qvl"},
      {"/qvl", "/lib/qvl"},                                  // a prefix of "/"
      {QVL_BUILD_DIR "/qvl", QVL_BUILD_DIR "/lib/qvl"},      // run from its build folder
      {QVL_BUILD_DIR "/bin/qvl", QVL_BUILD_DIR "/lib/qvl"},  // installed into it
      {"qvl", ""},                                           // the program's place unknown
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(module_folder_of(c.program), c.folder) << c.program;
}

// A program installed under a scratch prefix, with whatever lib/qvl/ holds.
class InstalledModules : public ::testing::Test {
 protected:
  InstalledModules() { fs::create_directories(folder()); }
  std::string folder() const { return dir_.file("lib/qvl"); }
  DynamicModules modules() const { return DynamicModules(dir_.file("bin/qvl")); }
  TempDir dir_;
};

TEST_F(InstalledModules, AMissingOrUnloadableModuleSaysWhatAndWhere) {
  DynamicModules missing = modules();
  std::string problem;
  EXPECT_EQ(missing.find("web-page-reader.so", kFormatReaderSymbol, problem), nullptr);
  EXPECT_EQ(problem, "there is no web-page-reader.so in " + folder());

  testing::write_file(folder() + "/web-page-reader.so", "not a library\n");
  EXPECT_EQ(missing.find("web-page-reader.so", kFormatReaderSymbol, problem), nullptr);
  EXPECT_TRUE(problem.starts_with(folder() + "/web-page-reader.so can't be loaded: ")) << problem;

  // A library, but none of qvl's.
  fs::copy_file(QVL_GUMBO_LIBRARY, folder() + "/pdf-reader.so");
  EXPECT_EQ(missing.find("pdf-reader.so", kFormatReaderSymbol, problem), nullptr);
  EXPECT_EQ(problem, folder() + "/pdf-reader.so is not a module of this qvl: it has no qvl_format_reader_1");
}

TEST(BuiltModules, ReadAWebPageAndAPdfAsTheLinkedReadersDo) {
  DynamicModules modules(QVL_BUILD_DIR "/qvl");
  FormatReaders readers(modules);
  std::string problem;
  const FormatReader* web = readers.reader(SourceFormat::WebPage, problem);
  ASSERT_NE(web, nullptr) << problem;
  ASSERT_NE(web->web_page_text, nullptr);
  EXPECT_STREQ(web->built_for, product::kVersionNumber);
  const std::string page = "<!DOCTYPE html><html><body><h2>FICTION</h2><p>The Lantern Keeper DB139182</p>";
  const Conversion loaded = web->web_page_text(page, catalog_book_rules());
  EXPECT_EQ(loaded.problem, "");
  EXPECT_EQ(loaded.text, web_page_text(page, catalog_book_rules()).text);
  EXPECT_NE(loaded.text.find("DB139182"), std::string::npos);
  // The module's code, not the linked one: another address.
  EXPECT_NE(web->web_page_text, &web_page_text);

  const FormatReader* pdf = readers.reader(SourceFormat::Pdf, problem);
  ASSERT_NE(pdf, nullptr) << problem;
  ASSERT_NE(pdf->pdf_text, nullptr);
  EXPECT_EQ(pdf->pdf_text("%PDF-1.4\ngarbage", catalog_book_rules(), 0).problem,
            "it is a damaged PDF file, or none at all");
}

// Modules that hand out one table, as a module of another build might.
class OneTable final : public Modules {
 public:
  explicit OneTable(FormatReader table) : table_(table) {}
  const void* find(const std::string&, const std::string&, std::string&) override { return &table_; }

 private:
  FormatReader table_;
};

TEST(FormatReaders, ATableOfAnotherVersionOrFormatIsNotUsed) {
  const struct {
    FormatReader table;
    SourceFormat format;
    std::string problem;
  } cases[] = {
      {{.built_for = "0.9.0", .web_page_text = &web_page_text},
       SourceFormat::WebPage,
       std::string(
           "qvl's web page reader is missing: web-page-reader.so is of another version of qvl (0.9.0, not ") +
           product::kVersionNumber + ")"},
      {{.web_page_text = &web_page_text},
       SourceFormat::WebPage,
       std::string("qvl's web page reader is missing: web-page-reader.so is of another version of qvl "
                   "(unknown, not ") +
           product::kVersionNumber + ")"},
      {{.built_for = product::kVersionNumber, .web_page_text = &web_page_text},
       SourceFormat::Pdf,
       "qvl's PDF reader is missing: pdf-reader.so does not read this format"},
  };
  for (const auto& c : cases) {
    OneTable modules(c.table);
    FormatReaders readers(modules);
    std::string problem;
    EXPECT_EQ(readers.reader(c.format, problem), nullptr) << c.problem;
    EXPECT_EQ(problem, c.problem);
  }
}

}  // namespace
}  // namespace qvl
