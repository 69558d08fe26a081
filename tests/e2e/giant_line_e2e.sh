#!/usr/bin/env bash
# A catalogue whose first line has no end, 64 GB as truncate makes it (sparse, no disk), is refused
# by the real qvl at once with the usual three lines and status 1; a page saved as text from the
# library's web site opens on its first book.
source "$(dirname "$0")/lib.sh"

e2e_setup_samples
printf 'Talking Book Topics, the first line goes on' >"$E2E_DIR/work/huge.txt"
truncate -s 64G "$E2E_DIR/work/huge.txt"

e2e_start huge.txt out.txt
e2e_check "a 64 GB first line is refused" e2e_wait_for "Sorry:  I can't figure out what type of file this is!"
e2e_check "the refusal names the layouts" e2e_wait_for "^catalog files\.$"
e2e_check "it ends with status 1" e2e_wait_for "QVL-EXITED:1"
e2e_stop

cp "$QVL_SRC/tests/fixtures/digital/saved-page.txt" "$E2E_DIR/work/page.txt"
e2e_start page.txt out.txt
e2e_check "the saved page opens on its first book" e2e_wait_for "^DB139182$"
e2e_keys Escape
e2e_check "Esc ends qvl" e2e_wait_for "QVL-EXITED:0"

e2e_finish
