#!/usr/bin/python3
"""Makes the large-print PDF edition of the sample web issue from its saved text.

Usage: make_sample_pdf.py [--unchecked] SAVED_TEXT QVL_CFG OUTPUT_PDF

The issue runs from its title line (the first line that begins "Talking Book Topics,") to its
last paragraph that holds a book number; the site's lines around it are left out, as a printed
edition has none. It is set as the library's large-print editions are: 18-point type, ragged
right, words hyphenated, a cover page in one column, then two columns a page, a running head
and a page number. Paragraphs that are items of the [headings] list of QVL_CFG are set as
headings. Each line of the saved text is set as a line of its own, so the PDF holds exactly the
issue's words.

A PDF keeps no line ends: a reader tells the issue's own line breaks from the ones the layout
made by whether the next word would have fitted. So every line break of the text that is not a
wrap at 72 columns (a title line, an author line) must leave room for the next word in a
column too; the script fails, naming the line, when one does not (--unchecked: it goes on, for
the benchmarks' generated issues, whose PDF is timed and not compared).

Needs Debian's python3-reportlab and python3-pyphen (scripts/setup.sh test installs them).
"""
import re
import sys

from reportlab.lib.pagesizes import letter
from reportlab.lib.styles import ParagraphStyle
from reportlab.pdfbase.pdfmetrics import stringWidth
from reportlab.platypus import (BaseDocTemplate, Frame, NextPageTemplate, PageBreak, PageTemplate,
                                Paragraph)
from xml.sax.saxutils import escape

TEXT_WIDTH = 72
PAGE_WIDTH, PAGE_HEIGHT = letter
MARGIN = 54
GUTTER = 24
COVER_WIDTH = PAGE_WIDTH - 2 * MARGIN  # the front matter, on the cover page
COLUMN_WIDTH = (COVER_WIDTH - GUTTER) / 2
FRAME_PADDING = 6  # reportlab's, on each side of a frame
# A reader knows a column's edge only from its widest lines, which stop short of it: a break of
# the issue's own must leave this much more room.
EDGE_MARGIN = 6
BODY_FONT, BODY_SIZE, BODY_LEADING = 'Helvetica', 18, 22
PROBLEMS = []  # the line breaks a reader would take for wraps
BOOK_NUMBER = re.compile(r'(?<![(\w])(DBC|DB|TBC|TB|RC|BR) ?\d')
OWN_LINE = re.compile(r'(DBC|DB|TBC|TB|RC|BR) ?\d|by |(?i:read by |narrated by )')


def read_lines(path):
    with open(path, encoding='utf-8', newline='') as f:
        return f.read().replace('\r\n', '\n').split('\n')


def headings_of(cfg_path):
    """The [headings] items, upper-cased, with their place in the list (items 1 to 5 are
    headings, the others categories)."""
    headings, inside = {}, False
    for line in read_lines(cfg_path):
        if line.startswith('['):
            inside = line.startswith('[headings]')
            continue
        item = line.strip(' ')
        if inside and item:
            headings.setdefault(item.strip('_').upper(), len(headings) + 1)
    return headings


def issue_paragraphs(lines):
    start = next(i for i, line in enumerate(lines) if line.startswith('Talking Book Topics,'))
    paragraphs, current = [], []
    for line in lines[start:] + ['']:
        if line.strip(' '):
            current.append(line.strip(' '))
        elif current:
            paragraphs.append(current)
            current = []
    last = max(i for i, p in enumerate(paragraphs) if any(BOOK_NUMBER.search(l) for l in p))
    return paragraphs[:last + 1]


def issue_lines(paragraph):
    """The paragraph's lines as the issue wrote them: its wraps at 72 columns joined again (a
    break followed by a word that would not have fitted on the line), so that the PDF's layout
    wraps the text anew, as a print edition's does."""
    lines = [paragraph[0]]
    for following in paragraph[1:]:
        next_word = following.split(' ')[0]
        if len(lines[-1].rsplit('\n', 1)[-1]) + 1 + len(next_word) > TEXT_WIDTH and not OWN_LINE.match(following):
            lines[-1] += '\n' + following
        else:
            lines.append(following)
    return [line.replace('\n', ' ') for line in lines]


def width(text, font=BODY_FONT, size=BODY_SIZE):
    return stringWidth(text, font, size)


def check_line_breaks(lines, frame_width):
    """Every break of the issue's own leaves room for the next word in its frame."""
    for line, following in zip(lines, lines[1:]):
        next_word = following.split(' ')[0]
        if OWN_LINE.match(following):
            continue  # a repeated book number, a "by" or a narrator's line starts a line of its own
        laid_out = Paragraph(escape(line), BODY)
        room = frame_width - 2 * FRAME_PADDING
        laid_out.wrap(room, PAGE_HEIGHT)
        last_words = laid_out.blPara.lines[-1][1]
        last_line = ' '.join(w if isinstance(w, str) else w.text for w in last_words)
        if width(last_line) + width(' ') + width(next_word) <= room - EDGE_MARGIN:
            continue
        PROBLEMS.append(f'"{line}" (set ending "{last_line}") is followed by "{next_word}", which '
                        f'would not fit after it: a reader would join them')


def on_cover(canvas, doc):
    canvas.setFont(BODY_FONT, 14)
    canvas.drawCentredString(PAGE_WIDTH / 2, 30, f'Page {doc.page}')


def on_column_page(canvas, doc):
    canvas.setFont(BODY_FONT, 14)
    canvas.drawString(MARGIN, PAGE_HEIGHT - 36, 'Talking Book Topics')
    canvas.drawRightString(PAGE_WIDTH - MARGIN, PAGE_HEIGHT - 36, 'January\u2013February 2026')
    canvas.drawCentredString(PAGE_WIDTH / 2, 30, f'Page {doc.page}')


BODY = ParagraphStyle('body', fontName=BODY_FONT, fontSize=BODY_SIZE, leading=BODY_LEADING,
                      hyphenationLang='en_US', embeddedHyphenation=0, uriWasteReduce=0)
PARAGRAPH_END = ParagraphStyle('end', parent=BODY, spaceAfter=14)
TITLE = ParagraphStyle('title', fontName='Helvetica-Bold', fontSize=28, leading=34, spaceAfter=18)
HEADING = ParagraphStyle('heading', fontName='Helvetica-Bold', fontSize=24, leading=29,
                         spaceBefore=10, spaceAfter=10)
CATEGORY = ParagraphStyle('category', fontName='Helvetica-Bold', fontSize=21, leading=26,
                          spaceBefore=8, spaceAfter=10)


def story_of(paragraphs, headings):
    story = [NextPageTemplate('columns')]
    first_section = True
    for number, paragraph in enumerate(paragraphs):
        text = ' '.join(paragraph)
        if number == 0:
            story.append(Paragraph(escape(text), TITLE))
            continue
        if len(paragraph) == 1 and text.strip('_').upper() in headings:
            if first_section:
                story.append(PageBreak())  # the books begin on the first page of columns
                first_section = False
            style = HEADING if headings[text.strip('_').upper()] <= 5 else CATEGORY
            story.append(Paragraph(escape(text), style))
            continue
        lines = issue_lines(paragraph)
        check_line_breaks(lines, COVER_WIDTH if first_section else COLUMN_WIDTH)
        for i, line in enumerate(lines):
            story.append(Paragraph(escape(line), PARAGRAPH_END if i == len(lines) - 1 else BODY))
    return story


def main():
    arguments = sys.argv[1:]
    checked = not (arguments and arguments[0] == '--unchecked')
    if not checked:
        arguments = arguments[1:]
    if len(arguments) != 3:
        sys.exit('usage: make_sample_pdf.py [--unchecked] SAVED_TEXT QVL_CFG OUTPUT_PDF')
    saved_text, cfg, output = arguments
    paragraphs = issue_paragraphs(read_lines(saved_text))
    story = story_of(paragraphs, headings_of(cfg))
    if PROBLEMS and checked:
        sys.exit('make_sample_pdf: change the sample:\n  ' + '\n  '.join(PROBLEMS))
    doc = BaseDocTemplate(output, pagesize=letter, invariant=1, title='Talking Book Topics',
                          author='Northfield Talking Book Library')
    cover = Frame(MARGIN, MARGIN, COVER_WIDTH, PAGE_HEIGHT - 2 * MARGIN, id='cover')
    columns = [Frame(MARGIN + k * (COLUMN_WIDTH + GUTTER), MARGIN, COLUMN_WIDTH,
                     PAGE_HEIGHT - 2 * MARGIN - 12, id=f'column{k}') for k in (0, 1)]
    doc.addPageTemplates([PageTemplate('cover', frames=[cover], onPage=on_cover),
                          PageTemplate('columns', frames=columns, onPage=on_column_page)])
    doc.build(story)


if __name__ == '__main__':
    main()
