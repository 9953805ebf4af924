#!/usr/bin/env bash
# The PostScript pages as a printer sees them: Ghostscript renders drovik.ps
# and every page must be the screen turned a quarter turn with its greys
# inverted (black background white, white lines black), pixel for pixel
# against the print service's picture of the same screen and against the
# page's own rows.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/script_checks.bash"
script_setup "$@"
a="$source_dir/examples/0882-range-30s.cmp"
b="$source_dir/examples/0882-resid-30s.cmp"

if ! command -v gs >/dev/null; then
    echo "Ghostscript is not installed"
    exit 1
fi

# render DIR: every page of drovik.ps as DIR/page-N.png, 72 dpi on a letter sheet.
render() {
    mkdir -p "$1"
    gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pnggray -r72 -sPAPERSIZE=letter \
        -sOutputFile="$1/page-%d.png" drovik.ps || fail "Ghostscript failed on $1"
}

cat >check.py <<'PYTHON'
"""Compares rendered pages with the screens they were written from."""
import struct, sys, zlib

DISPLAY = [0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
           0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF]

def read_png(path):
    data = open(path, 'rb').read()
    assert data[:8] == b'\x89PNG\r\n\x1a\n', path
    pos, idat, palette = 8, b'', None
    while pos < len(data):
        n, = struct.unpack('>I', data[pos:pos + 4])
        kind, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + n]
        pos += 12 + n
        if kind == b'IHDR':
            w, h, depth, ctype, _, _, interlace = struct.unpack('>IIBBBBB', body)
        elif kind == b'PLTE':
            palette = [tuple(body[i:i + 3]) for i in range(0, len(body), 3)]
        elif kind == b'IDAT':
            idat += body
    assert interlace == 0 and depth == 8, path
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[ctype]
    stride = w * channels
    raw, rows, prev, p = zlib.decompress(idat), [], bytearray(stride), 0
    for _ in range(h):
        f, line = raw[p], bytearray(raw[p + 1:p + 1 + stride])
        p += 1 + stride
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if f == 1: line[i] = (line[i] + a) & 255
            elif f == 2: line[i] = (line[i] + b) & 255
            elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    pixel = lambda row, x: tuple(row[x * channels:(x + 1) * channels])
    if ctype == 3:
        return w, h, [[palette[r[x]] for x in range(w)] for r in rows]
    return w, h, [[pixel(r, x) for x in range(w)] for r in rows]

def print_screen(path):
    """The colour numbers of a 640 x 480 picture of the print service."""
    colour = {((c >> 16) & 255, (c >> 8) & 255, c & 255): n for n, c in enumerate(DISPLAY)}
    w, h, pixels = read_png(path)
    assert (w, h) == (640, 480), path
    return [[colour[p[:3]] for p in row] for row in pixels]

def page_screens(path):
    """The samples of every page's rows, from the PostScript text."""
    pages, rows, depth = [], None, []
    for line in open(path):
        if line.startswith('/Lines ['):
            rows = []
        elif rows is not None and line.startswith('<'):
            rows.append(line.strip()[1:-1])
        elif rows is not None and line.startswith('] def'):
            pages.append(rows)
            rows = None
        elif line.endswith('{get_array inc_k} image\n'):
            depth.append(int(line.split()[2]))
    screens = []
    for rows, d in zip(pages, depth):
        screen = []
        for text in rows:
            bits = ''.join(format(int(text[k:k + 2], 16), '08b') for k in range(0, len(text), 2))
            screen.append([int(bits[x * d:(x + 1) * d], 2) for x in range(640)])
        screens.append((screen, d))
    return screens

def compare(page_png, screen, depth):
    """Mismatches of the rendered page against the screen, at every pixel.

    The header maps screen pixel (i, j) to the page point
    (25 + 550 (j + 0.5) / 480, 50 + 700 (i + 0.5) / 640) in points; at 72 dpi
    on a letter sheet a point is a pixel and the PNG counts rows from the top."""
    w, h, page = read_png(page_png)
    assert (w, h) == (612, 792), page_png
    top = 15 if depth == 4 else 1
    bad = 0
    for j in range(480):
        for i in range(640):
            x = int(25 + 550 * (j + 0.5) / 480)
            y = int(792 - (50 + 700 * (i + 0.5) / 640))
            want = round(255 * (1 - min(screen[j][i], top) / top))
            if abs(page[y][x][0] - want) > 2:
                bad += 1
    # Outside the picture every sheet stays white, the first and the later
    # ones, which the inverted transfer of the first page is still over.
    for x, y in ((10, 400), (600, 400), (300, 20), (300, 770)):
        if page[y][x][0] != 255:
            bad += 1
    return bad

if __name__ == '__main__':
    command = sys.argv[1]
    if command == 'against-print':       # page.png print.png depth
        screen = print_screen(sys.argv[3])
        if sys.argv[4] == '1':
            screen = [[1 if v else 0 for v in row] for row in screen]
        print(compare(sys.argv[2], screen, int(sys.argv[4])))
    elif command == 'against-rows':      # drovik.ps page-directory
        for n, (screen, depth) in enumerate(page_screens(sys.argv[2]), 1):
            print(n, compare('%s/page-%d.png' % (sys.argv[3], n), screen, depth))
    elif command == 'colours':           # print.png
        print(len({v for row in print_screen(sys.argv[2]) for v in row}))
    elif command == 'same':              # a.png b.png
        print(int(read_png(sys.argv[2])[2] == read_png(sys.argv[3])[2]))
PYTHON

# A busy colour screen: every SV of two files, with flag labels.
"$drovik" -ALL -PRINT -DUMP -QUIT "$a" "$b" </dev/null >/dev/null 2>&1
[[ -f drovik.ps && -f drovik-001.png ]] || fail "no drovik.ps or drovik-001.png"
render colour
colours=$(python3 check.py colours drovik-001.png)
((colours >= 8)) || fail "the known screen has only $colours colours"
bad=$(python3 check.py against-print colour/page-1.png drovik-001.png 4)
[[ $bad == 0 ]] || fail "colour page differs from the printed screen at $bad pixels"

# The same in mono: 1 bit a pixel, every colour but 0 black.
rm -f drovik.ps drovik-*.png
"$drovik" -MONO -ALL -PRINT -DUMP -QUIT "$a" </dev/null >/dev/null 2>&1
render mono
bad=$(python3 check.py against-print mono/page-1.png drovik-001.png 1)
[[ $bad == 0 ]] || fail "mono page differs from the printed screen at $bad pixels"

# Several pages, three from one run and one appended by a second run: each
# page renders as its own screen with white margins, inverted by the
# transfer set on the first page only.
rm -f drovik.ps drovik-*.png
printf 'ndLd' | "$drovik" -PRINT -DUMP "$a" "$b" >/dev/null 2>&1
printf 'd' | "$drovik" -MONO "$b" >/dev/null 2>&1
render pages
count=$(ls pages | wc -l)
[[ $count == 4 && $(grep -c '^showpage$' drovik.ps) == 4 ]] || fail "$count pages rendered, want 4"
bad=$(python3 check.py against-print pages/page-1.png drovik-001.png 4)
[[ $bad == 0 ]] || fail "first page differs from the printed screen at $bad pixels"
while read -r n bad; do
    [[ $bad == 0 ]] || fail "page $n differs from its rows at $bad pixels"
done < <(python3 check.py against-rows drovik.ps pages)
[[ $(python3 check.py same pages/page-1.png pages/page-2.png) == 0 ]] || fail "pages 1 and 2 render alike"
[[ $(python3 check.py same pages/page-2.png pages/page-3.png) == 0 ]] || fail "pages 2 and 3 render alike"

finish "all PostScript rendering checks passed"
