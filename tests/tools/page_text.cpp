// A small program for the window tests: reads the text that a line of the
// screen shows off a page of drovik.ps, glyph by glyph against the font.
//   page_text FILE PAGE LEFT TOP
// prints the characters whose 8 x 8 cells start at column LEFT, LEFT + 8, ...
// on row TOP of page PAGE (from 1), '?' for a cell that is no glyph, with the
// blanks at the end left off.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/font8x8.h"

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: page_text FILE PAGE LEFT TOP\n");
        return 2;
    }
    const int page = std::atoi(argv[2]), left = std::atoi(argv[3]), top = std::atoi(argv[4]);
    // A page's rows are the lines "<...>" after its "/Lines [", one hex digit a pixel.
    std::ifstream file(argv[1]);
    std::vector<std::string> rows;
    int pages = 0;
    for (std::string line; std::getline(file, line);) {
        if (line == "/Lines [")
            ++pages;
        else if (pages == page && line.size() > 2 && line[0] == '<')
            rows.push_back(line.substr(1, line.find('>') - 1));
    }
    if (top < 0 || top + font_glyph_size > int(rows.size())) {
        std::fprintf(stderr, "page_text: page %d has %zu rows\n", page, rows.size());
        return 1;
    }
    const auto set = [&](int x, int y) { return x < int(rows[y].size()) && rows[y][x] != '0'; };
    std::string text;
    for (int x = left; x + font_glyph_size <= int(rows[top].size()); x += font_glyph_size) {
        char found = '?';
        for (int c = ' '; c <= '~' && found == '?'; ++c) {
            const std::uint8_t* glyph = font8x8_glyph(static_cast<unsigned char>(c));
            bool same = true;
            for (int row = 0; row < font_glyph_size && same; ++row)
                for (int column = 0; column < font_glyph_size && same; ++column)
                    same = ((glyph[row] & (0x80 >> column)) != 0) == set(x + column, top + row);
            if (same)
                found = static_cast<char>(c);
        }
        text += found;
    }
    std::printf("%s\n", text.substr(0, text.find_last_not_of(' ') + 1).c_str());
    return 0;
}
