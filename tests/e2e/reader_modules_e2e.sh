#!/usr/bin/env bash
# The web page and PDF readers are modules of their own, loaded only when a file of their format
# is opened: a text catalogue's session maps neither them nor the HTML parser nor poppler; a web
# page maps its reader and gumbo alone, a PDF its reader and poppler. The program found in
# another folder (as an installed one is) looks for them in ../lib/qvl/ from its own: without
# them there, a web page and a PDF are refused with a sentence that names the missing module and
# the folder, shown and spoken, while a text catalogue is read as ever; with them copied there,
# both are read.
source "$(dirname "$0")/lib.sh"

pdf_sample="$(dirname "$QVL_BIN")/examples/tbt-web.pdf"
if [ ! -e "$pdf_sample" ]; then
  echo "skipped: no $pdf_sample (the build makes it with python3-reportlab, which scripts/setup.sh test installs)"
  exit 77
fi
modules="$(dirname "$QVL_BIN")/lib/qvl"
e2e_setup_samples tbt-comma.txt tbt-web.html
cp "$pdf_sample" "$E2E_DIR/work/"

# The shared objects mapped into the running qvl, one file name a line.
mapped() {
  local pid
  pid=$(ps -o pid= --ppid "$(tmux -S "$E2E_SOCK" display-message -p -t qvl '#{pane_pid}')" | tr -d ' ' | head -n 1)
  [ -n "$pid" ] && awk '$6 ~ /\.so/ { n = split($6, p, "/"); print p[n] }' "/proc/$pid/maps" | sort -u
}
maps() { mapped | grep -q -- "$1"; }
maps_none() { ! mapped | grep -Eq -- "$1"; }

# session FILE FIRST_LINE: FILE opened up to its first entry, and ended with Esc.
open_session() {
  e2e_start "$1" out.txt
  e2e_check "$1: its first entry is shown" e2e_wait_for "$2"
}
end_session() {
  e2e_keys Escape
  e2e_check "$1: Esc ends qvl" e2e_wait_for "QVL-EXITED:0"
  e2e_stop
}

open_session tbt-comma.txt "^RC 40101"
e2e_check "a text catalogue maps no reader, no gumbo, no poppler" maps_none "reader\.so|gumbo|poppler"
end_session tbt-comma.txt

open_session tbt-web.html "^DB139182$"
e2e_check "a web page maps its reader" maps "^web-page-reader\.so$"
e2e_check "and the HTML parser" maps "^libgumbo"
e2e_check "but not the PDF reader nor poppler" maps_none "pdf-reader\.so|poppler"
end_session tbt-web.html

open_session tbt-web.pdf "^DB139182$"
e2e_check "a PDF maps its reader" maps "^pdf-reader\.so$"
e2e_check "and poppler" maps "^libpoppler-cpp"
e2e_check "but not the web page reader nor gumbo" maps_none "web-page-reader\.so|gumbo"
end_session tbt-web.pdf

# The program in a folder of its own, its modules not beside it.
mkdir -p "$E2E_DIR/elsewhere/bin"
cp "$QVL_BIN" "$E2E_DIR/elsewhere/bin/qvl"
QVL_BIN="$E2E_DIR/elsewhere/bin/qvl"
looked_in="$E2E_DIR/elsewhere/lib/qvl"
for sample in "tbt-web.html:web page:web-page-reader.so" "tbt-web.pdf:PDF:pdf-reader.so"; do
  IFS=: read -r file reader module <<<"$sample"
  refusal="$file can't be read: qvl's $reader reader is missing: there is no $module in $looked_in"
  e2e_start "$file" out.txt
  e2e_check "$file without its module: status 1" e2e_wait_for "QVL-EXITED:1"
  e2e_check "$file: the refusal names the module and where it was looked for" \
    bash -c "tmux -S '$E2E_SOCK' capture-pane -J -p -t qvl | grep -qxF -- \"\$0\"" "$refusal"
  e2e_check "$file: and is spoken" grep -qxF -- "$refusal" "$E2E_DIR/spoken.txt"
  e2e_stop
done
open_session tbt-comma.txt "^RC 40101"
end_session "a text catalogue without the modules"

mkdir -p "$looked_in"
cp "$modules/web-page-reader.so" "$modules/pdf-reader.so" "$looked_in/"
open_session tbt-web.html "^DB139182$"
end_session "tbt-web.html with the modules in ../lib/qvl"
open_session tbt-web.pdf "^DB139182$"
end_session "tbt-web.pdf with the modules in ../lib/qvl"

e2e_finish
