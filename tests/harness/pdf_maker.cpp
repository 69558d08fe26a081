/*
 * Builds a PDF as one string: the objects are composed first, then written one after another while
 * their byte offsets are noted, and the cross-reference table is written from those offsets. An
 * object's number is its place in the list plus one, so the references spelled inside the objects
 * hold only while the order of the pushes stays as it is.
 */
#include "harness/pdf_maker.h"

#include <cstdio>

namespace qvl::testing {
namespace {

std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

// A PDF string literal: backslashes and parentheses escaped.
std::string literal(const std::string& text) {
  std::string out = "(";
  for (const char c : text) {
    if (c == '(' || c == ')' || c == '\\') out += '\\';
    out += c;
  }
  return out + ")";
}

std::string content_of(const PdfPage& page, double height) {
  std::string content;
  if (page.rectangle) content += "0.5 g 72 72 200 300 re f\n";
  for (const PdfText& text : page.texts) {
    // PDF measures y up from the bottom edge, so the distance from the top is turned over: y 72 on
    // a page 792 high becomes 720.
    content += "BT /F1 " + number(text.size) + " Tf " + number(text.x) + " " + number(height - text.y) +
               " Td " + literal(text.text) + " Tj ET\n";
  }
  return content;
}

}  // namespace

std::string make_pdf(const std::vector<PdfPage>& pages, const PdfMaking& making) {
  // Objects: 1 catalogue, 2 page tree, 3 font, then a page and its content for each page, and
  // the encryption dictionary last when locked.
  std::vector<std::string> objects;
  objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
  std::string kids;
  // Each page takes two numbers, its own and then its content's: two pages give kids 4 and 6, with
  // contents 5 and 7.
  for (std::size_t i = 0; i < pages.size(); ++i) kids += std::to_string(4 + 2 * i) + " 0 R ";
  objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>");
  objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
  for (std::size_t i = 0; i < pages.size(); ++i) {
    objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + number(making.width) + " " +
                      number(making.height) + "] /Resources << /Font << /F1 3 0 R >> >> /Contents " +
                      std::to_string(5 + 2 * i) + " 0 R >>");
    const std::string content = content_of(pages[i], making.height);
    objects.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
                      "endstream");
  }
  if (making.locked) {
    objects.push_back("<< /Filter /Standard /V 1 /R 2 /P -44 /O <" + std::string(64, 'a') + "> /U <" +
                      std::string(64, 'b') + "> >>");
  }
  std::string pdf = "%PDF-1.4\n";
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const std::size_t xref = pdf.size();
  // Entry 0 heads the free list and is no object, hence a count one above the number of objects.
  pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (const std::size_t offset : offsets) {
    char entry[24];
    // A cross-reference entry is exactly 20 bytes, the space before the line feed included,
    // because readers find an entry by multiplying.
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
    pdf += entry;
  }
  pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R";
  if (making.locked) {
    // The encryption dictionary was pushed last, so the object count is also its number.
    pdf += " /Encrypt " + std::to_string(objects.size()) + " 0 R /ID [<" + std::string(32, 'c') + "> <" +
           std::string(32, 'c') + ">]";
  }
  pdf += " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

PdfPage column_page(double x, double y, double size, double leading, const std::vector<std::string>& lines) {
  PdfPage page;
  for (const std::string& line : lines) {
    page.texts.push_back({x, y, size, line});
    y += leading;
  }
  return page;
}

}  // namespace qvl::testing
