#!/usr/bin/env bash
# The vector pages as their readers see them: the PDF's pages and title
# (pdfinfo), its text (pdftotext), its drawing against the PostScript page's
# (both rendered by Ghostscript, the panels' frame lines within a pixel), the
# SVG's form (xmllint) and colours, the numbering of the SVG pictures, a
# link under the -PDF name refused, and a run without cairo.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/script_checks.bash"
script_setup "$@"
a="$source_dir/examples/0882-range-30s.cmp"
b="$source_dir/examples/0882-resid-30s.cmp"
for tool in pdfinfo pdftotext xmllint gs python3; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed (scripts/install-deps installs it)"
        exit 77
    fi
done
cp "$a" range.cmp
cp "$b" resid.cmp

# One run, three dumps: three pages in one PDF, three pictures.
printf 'dnddq' | "$drovik" -PDF day.pdf -SVG day range.cmp resid.cmp >/dev/null 2>errors
grep -q 'Could not' errors && fail "the dumps reported: $(cat errors)"
info=$(pdfinfo day.pdf 2>&1) || fail "pdfinfo cannot read day.pdf: $info"
grep -qx 'Pages: *3' <<<"$info" || fail "day.pdf has not 3 pages: $(grep Pages <<<"$info")"
grep -qx 'Title: *range.cmp, resid.cmp' <<<"$info" || fail "day.pdf's title: $(grep Title <<<"$info")"
grep -qx 'Page size: *640 x 480 pts' <<<"$info" || fail "day.pdf's page: $(grep 'Page size' <<<"$info")"
[[ -f day-001.svg && -f day-002.svg && -f day-003.svg && ! -e day-004.svg ]] || fail "pictures: $(ls day-*)"

# The text is text, page by page: labels, titles, the legend and the status line.
text=$(pdftotext -f 2 -l 2 -layout day.pdf - 2>&1)
for label in 'TIME [epochs]' 'range.cmp' 'resid.cmp' 'SV04' '(N)ext (P)rev' '300.0'; do
    grep -qF -- "$label" <<<"$text" || fail "pdftotext finds no '$label' on page 2"
done
grep -qF 'SV03' <<<"$(pdftotext -f 1 -l 1 day.pdf -)" || fail "page 1 does not show SV03"
# Each character on its cell: the status line stands at column 2, eight points a character.
boxes=$(pdftotext -f 1 -l 1 -bbox day.pdf - 2>&1)
for word in 'VER 2 26' '(N)ext 114 162'; do
    read -r text left right <<<"$word"
    line=$(grep -F ">$text</word>" <<<"$boxes" | head -n 1)
    python3 -c 'import re, sys
left, right = (float(v) for v in re.findall(r"x(?:Min|Max)=\"([0-9.]+)\"", sys.argv[1]))
sys.exit(abs(left - float(sys.argv[2])) > 0.5 or abs(right - float(sys.argv[3])) > 0.5)' "$line" "$left" "$right" ||
        fail "'$text' is not on its cells: $line"
done

# The SVG is well-formed, its text is text, and every shown trace's colour is
# named: all SVs cycle through the 14 trace colours, white printed black.
"$drovik" -ALL -DUMP -QUIT -SVG all range.cmp >/dev/null 2>&1
xmllint --noout all-001.svg 2>errors || fail "all-001.svg is not well-formed: $(cat errors)"
for colour in 000000 0000AA 00AA00 AA0000 AA00AA 00AAAA AA5500 FFFF55 AAAAAA 5555FF 55FF55 55FFFF FF5555 FF55FF; do
    grep -q "=\"#$colour\"" all-001.svg || fail "all-001.svg does not name the trace colour #$colour"
done
grep -q '>TIME \[epochs\]</text>' all-001.svg || fail "all-001.svg has no text 'TIME [epochs]'"
# The next run takes the next free number.
"$drovik" -DUMP -QUIT -SVG all range.cmp >/dev/null 2>&1
[[ -f all-002.svg ]] || fail "a second run did not write all-002.svg"

# The PDF page against the PostScript page of the same screen: the rows and
# columns of the long lines (the screen's border and the panels' frames) as
# Ghostscript draws them (two panels' frames: 400 pixels along a row, 300
# down a column), the PostScript page's mapped back onto the screen.
rm -f drovik.ps
"$drovik" -DUMP -QUIT -PDF one.pdf range.cmp resid.cmp >/dev/null 2>&1
gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pgmraw -r72 -sOutputFile=pdf.pgm one.pdf || fail "gs failed on one.pdf"
gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pgmraw -r72 -sPAPERSIZE=letter -sOutputFile=ps.pgm drovik.ps ||
    fail "gs failed on drovik.ps"
cat >lines.py <<'PYTHON'
"""Prints the mismatches between the long lines of the two renderings."""
import sys

def read_pgm(path):
    data = open(path, 'rb').read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b'#':
            pos = data.index(b'\n', pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    w, h = int(fields[1]), int(fields[2])
    pixels = data[pos + 1:]
    return w, h, [pixels[y * w:(y + 1) * w] for y in range(h)]

def long_lines(counts, least):
    """Centres of the runs of indices whose count of dark pixels reaches least."""
    centres, run = [], []
    for i, n in enumerate(counts + [0]):
        if n >= least:
            run.append(i)
        elif run:
            centres.append(sum(run) / len(run))
            run = []
    return centres

def dark_counts(rows, w, h):
    by_row = [sum(1 for v in rows[y] if v < 128) for y in range(h)]
    by_column = [sum(1 for y in range(h) if rows[y][x] < 128) for x in range(w)]
    return by_row, by_column

w, h, pdf = read_pgm('pdf.pgm')
assert (w, h) == (640, 480), (w, h)
pdf_rows, pdf_columns = dark_counts(pdf, w, h)
pw, ph, ps = read_pgm('ps.pgm')
assert (pw, ph) == (612, 792), (pw, ph)
ps_by_row, ps_by_column = dark_counts(ps, pw, ph)
# On the PostScript page the screen's row j runs down page column
# 25 + 550 (j + 0.5) / 480 and its column i along page row 792 - (50 + 700 (i + 0.5) / 640).
screen_rows = sorted((x + 0.5 - 25) * 480 / 550 - 0.5 for x in long_lines(ps_by_column, 400 * 700 // 640))
screen_columns = sorted((792 - (y + 0.5) - 50) * 640 / 700 - 0.5 for y in long_lines(ps_by_row, 300 * 550 // 480))
bad = 0
for name, from_pdf, from_ps in (('row', long_lines(pdf_rows, 400), screen_rows),
                                ('column', long_lines(pdf_columns, 300), screen_columns)):
    if len(from_pdf) != len(from_ps) or len(from_pdf) < 4:
        print('%ss: PDF %s, PostScript %s' % (name, from_pdf, from_ps))
        bad += 1
        continue
    for p, q in zip(from_pdf, from_ps):
        if abs(p - q) > 1:
            print('%s %.1f on the PDF page, %.1f on the PostScript page' % (name, p, q))
            bad += 1
print(bad)
PYTHON
report=$(python3 lines.py 2>&1)
[[ $(tail -n 1 <<<"$report") == 0 ]] || fail "the PDF page's lines stray from the PostScript page's: $report"

# A larger screen gives a larger page, still landscape.
"$drovik" -SCREEN 1280x960 -DUMP -QUIT -PDF big.pdf range.cmp >/dev/null 2>&1
grep -qx 'Page size: *1280 x 960 pts' <<<"$(pdfinfo big.pdf 2>&1)" || fail "big.pdf is not 1280 x 960"

# A link under the -PDF name is refused and left alone, the other outputs written.
echo "keep" >target
ln -s target link.pdf
"$drovik" -DUMP -QUIT -PDF link.pdf -SVG linked range.cmp >/dev/null 2>errors
grep -qx 'Could not open link.pdf in plt_dump_screen' errors || fail "link.pdf: $(cat errors)"
[[ -L link.pdf && $(cat target) == keep ]] || fail "the link or its target changed"
[[ -f linked-001.svg ]] || fail "no SVG beside the refused PDF"

# Without cairo the PDF is reported and not written, counted by -STRICT, and
# the other outputs are written as ever.
cc -shared -fPIC -o hide_library.so "$source_dir/tests/tools/hide_library.c" -ldl || fail "cannot build hide_library.so"
rm -f drovik.ps
HIDDEN_LIBRARY=libcairo.so.2 LD_PRELOAD=./hide_library.so \
    "$drovik" -STRICT -DUMP -QUIT -PDF lost.pdf -SVG kept range.cmp >/dev/null 2>errors
status=$?
[[ $status == 2 ]] || fail "without cairo, -STRICT ended with $status"
grep -q '^Could not write lost.pdf in plt_dump_screen: .*libcairo.so.2' errors || fail "without cairo: $(cat errors)"
[[ ! -e lost.pdf && -f kept-001.svg && -f drovik.ps ]] || fail "without cairo: $(ls)"

finish "vector_pages: all passed"
