#include "hardcopy/svg_page.h"

#include <cstdio>

namespace {

// The printed text with the characters XML reserves written as entities.
void append_escaped(std::string& svg, const char* text, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i) {
        switch (text[i]) {
        case '&': svg += "&amp;"; break;
        case '<': svg += "&lt;"; break;
        case '>': svg += "&gt;"; break;
        case '"': svg += "&quot;"; break;
        default: svg += text[i]; break;
        }
    }
}

void append_number(std::string& svg, std::int32_t value)
{
    char digits[16];
    const int length = std::snprintf(digits, sizeof digits, "%d", value);
    svg.append(digits, static_cast<std::size_t>(length));
}

// Pixel coordinates of the lines, polygons and areas: whole numbers for the
// pixels' corners, moved by half a pixel onto their centres by the path's
// transform for lines and polygons; the areas' in scale-ths of a pixel.
void append_points(std::string& svg, const std::int32_t* points, std::uint32_t count, int scale = 1)
{
    for (std::uint32_t k = 0; k < 2 * count; ++k) {
        svg += k % 2 != 0 ? ' ' : k == 0 ? 'M' : 'L';
        if (scale == 1) {
            append_number(svg, points[k]);
            continue;
        }
        char digits[24];
        const int length = std::snprintf(digits, sizeof digits, "%g", double(points[k]) / scale);
        svg.append(digits, static_cast<std::size_t>(length));
    }
}

enum paint_kind { PAINT_NONE, PAINT_BOXES, PAINT_POLYGONS, PAINT_LINES };

// One path element per run of shapes alike.
struct path_writer {
    std::string& svg;
    paint_kind open = PAINT_NONE;
    std::uint32_t colour = 0;

    void close()
    {
        if (open != PAINT_NONE)
            svg += "\"/>\n";
        open = PAINT_NONE;
    }

    void begin(paint_kind kind, std::uint32_t next_colour)
    {
        if (kind == open && next_colour == colour)
            return;
        close();
        colour = next_colour;
        open = kind;
        char hex[8];
        std::snprintf(hex, sizeof hex, "#%06X", static_cast<unsigned>(colour & 0xFFFFFF));
        if (kind == PAINT_BOXES)
            svg += std::string("<path fill=\"") + hex + "\" d=\"";
        else if (kind == PAINT_POLYGONS)
            svg += std::string("<path transform=\"translate(.5 .5)\" fill=\"") + hex + "\" d=\"";
        else if (kind == PAINT_LINES)
            svg += std::string("<path transform=\"translate(.5 .5)\" fill=\"none\" stroke=\"") + hex +
                   "\" stroke-width=\"1\" stroke-linecap=\"square\" d=\"";
    }
};

// Each character is placed on its cell; the monospaced font's natural width
// (0.6 of its size, 6 pixels) sits on the cell's left as the screen font's
// glyphs do, and a reader that places only the first character (librsvg)
// spaces the others by the picture's letter spacing to the same cells.
void append_text(std::string& svg, const vector_page& page, const vector_shape& shape)
{
    svg += "<text x=\"";
    for (std::uint32_t k = 0; k < shape.count; ++k) {
        if (k > 0)
            svg += ' ';
        append_number(svg, shape.x + text_cell_width * std::int32_t(k));
    }
    char rest[64];
    std::snprintf(rest, sizeof rest, "\" y=\"%d\" fill=\"#%06X\">", shape.y + text_baseline,
                  static_cast<unsigned>(shape.colour));
    svg += rest;
    append_escaped(svg, page.text.data() + shape.first, shape.count);
    svg += "</text>\n";
}

}  // namespace

std::string svg_page_text(const vector_page& page, const std::string& title)
{
    std::string svg;
    svg.reserve(page.shapes.size() * 16 + page.points.size() * 4 + page.text.size() * 2 + 1024);
    char head[400];
    std::snprintf(head, sizeof head,
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                  "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"%d\" height=\"%d\" "
                  "viewBox=\"0 0 %d %d\" font-family=\"monospace\" font-size=\"10\" letter-spacing=\"2\" "
                  "xml:space=\"preserve\">\n",
                  page.width, page.height, page.width, page.height);
    svg += head;
    svg += "<title>";
    append_escaped(svg, title.data(), title.size());
    svg += "</title>\n";
    path_writer path{svg};
    for (const vector_shape& shape : page.shapes) {
        const std::int32_t* points = page.points.data() + 2 * std::size_t(shape.first);
        switch (shape.kind) {
        case VECTOR_BOX:
            path.begin(PAINT_BOXES, shape.colour);
            svg += 'M';
            append_number(svg, shape.x);
            svg += ' ';
            append_number(svg, shape.y);
            svg += 'h';
            append_number(svg, shape.w);
            svg += 'v';
            append_number(svg, shape.h);
            svg += 'h';
            append_number(svg, -shape.w);
            svg += 'z';
            break;
        case VECTOR_AREA:
            path.begin(PAINT_BOXES, shape.colour);
            append_points(svg, points, shape.count, area_scale);
            svg += 'z';
            break;
        case VECTOR_POLYGON:
            // Alone in its path: its corners may run either way round.
            path.begin(PAINT_POLYGONS, shape.colour);
            append_points(svg, points, shape.count);
            svg += 'z';
            path.close();
            break;
        case VECTOR_LINE:
            path.begin(PAINT_LINES, shape.colour);
            if (vector_line_closed(page, shape)) {
                append_points(svg, points, shape.count - 1);
                svg += 'z';
            } else {
                append_points(svg, points, shape.count);
            }
            break;
        case VECTOR_TEXT:
            path.close();
            append_text(svg, page, shape);
            break;
        }
    }
    path.close();
    svg += "</svg>\n";
    return svg;
}
