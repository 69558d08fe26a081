// Small PDF files for the PDF reader's tests: pages of text set where a test puts it, in
// Helvetica (one of the fonts every PDF reader has), written as plain uncompressed PDF, so that a
// fixture shows exactly what a layout does: two columns, a running head, a hyphen at a line end.
// Also a file locked with a password, and pages with no text.
#pragma once

#include <string>
#include <vector>

namespace qvl::testing {

// One run of text with its baseline's left end, in points from the page's top left corner.
struct PdfText {
  double x = 0;
  double y = 0;
  double size = 12;
  std::string text;  // ASCII
};

struct PdfPage {
  std::vector<PdfText> texts;
  bool rectangle = false;  // a filled rectangle, as a scanned page's picture stands for text
};

struct PdfMaking {
  double width = 612;  // US Letter
  double height = 792;
  // Locked: a user password is needed to open it (the key is nonsense: no password opens it).
  bool locked = false;
};

std::string make_pdf(const std::vector<PdfPage>& pages, const PdfMaking& making = {});

// Lines of text set from (x, y) down, one line every `leading` points.
PdfPage column_page(double x, double y, double size, double leading, const std::vector<std::string>& lines);

}  // namespace qvl::testing
