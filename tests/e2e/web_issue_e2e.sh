#!/usr/bin/env bash
# Today's issue as published, opened in a real terminal: the web page and its PDF show their
# first entry and the issue's months in UTF-8, the information screen names the file as given,
# and a damaged PDF is refused with one sentence, no complaint of the PDF library's on the screen.
source "$(dirname "$0")/lib.sh"

pdf_sample="$(dirname "$QVL_BIN")/examples/tbt-web.pdf"
if [ ! -e "$pdf_sample" ]; then
  echo "skipped: no $pdf_sample (the build makes it with python3-reportlab, which scripts/setup.sh test installs)"
  exit 77
fi
e2e_setup_samples tbt-web.html
cp "$pdf_sample" "$E2E_DIR/work/"

for sample in tbt-web.html tbt-web.pdf; do
  e2e_start "$sample" out.txt
  e2e_check "$sample: the first book is the first entry" e2e_wait_for "^DB139182$"
  e2e_check "$sample: its title in UTF-8" e2e_wait_for "^The Lantern Keeper’s Daughter$"
  e2e_check "$sample: the status line shows the issue" e2e_wait_for "^Talking Book Topics .*M1 M2 M3 M4"
  e2e_keys /
  e2e_check "$sample: the information screen names the file as given" e2e_wait_for "^SOURCE FILE {18}$sample$"
  e2e_check "$sample: the issue's months in UTF-8" e2e_wait_for "^January–February 2026$"
  e2e_keys x
  e2e_keys Enter
  e2e_check "$sample: the next entry" e2e_wait_for "^Author: Harriet Whitcombe$"
  e2e_keys Escape
  e2e_check "$sample: Esc ends qvl" e2e_wait_for "QVL-EXITED:0"
  e2e_stop
done

printf '%%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 9 0 R >> endobj\nxref\n0 1\ngarbage\ntrailer << >>\n' \
  >"$E2E_DIR/work/damaged.pdf"
e2e_start damaged.pdf out.txt
e2e_check "a damaged PDF is refused with status 1" e2e_wait_for "QVL-EXITED:1"
e2e_check "its sentence stays on the terminal" \
  e2e_wait_for "^damaged.pdf can't be read: it is a damaged PDF file, or none at all$"
no_library_complaint() { ! e2e_capture | grep -Eiq "syntax (error|warning)|internal error|xref"; }
e2e_check "the PDF library's complaints are not shown" no_library_complaint

e2e_finish
