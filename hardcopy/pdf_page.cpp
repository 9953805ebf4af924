#include "hardcopy/pdf_page.h"

#include <algorithm>
#include <vector>

#include "platform/cairo_library.h"

namespace {

// The monospaced font of the texts, as fontconfig names it; it stands in for
// whichever such font the system has.
constexpr const char* text_font = "monospace";


cairo_status_t append_to_string(void* closure, const unsigned char* data, unsigned int length)
{
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// What a run of shapes paints, so that shapes alike go into one path.
enum paint_kind { PAINT_NONE, PAINT_FILL, PAINT_STROKE };

struct page_painter {
    cairo_t* cr;
    paint_kind pending = PAINT_NONE;
    std::uint32_t colour = 0xFFFFFFFF;

    void flush()
    {
        if (pending == PAINT_FILL)
            cairo_calls.fill(cr);
        else if (pending == PAINT_STROKE)
            cairo_calls.stroke(cr);
        pending = PAINT_NONE;
    }

    // Ends the path so far when the next shape paints otherwise.
    void begin(paint_kind kind, std::uint32_t next_colour)
    {
        if (kind == pending && next_colour == colour)
            return;
        flush();
        if (next_colour != colour) {
            colour = next_colour;
            cairo_calls.set_source_rgb(cr, (colour >> 16 & 255) / 255.0, (colour >> 8 & 255) / 255.0,
                                       (colour & 255) / 255.0);
        }
        pending = kind;
    }
};

// Sizes the font so that a character is as wide as a cell and a capital as
// tall as the screen font's.
void set_cell_font(cairo_t* cr)
{
    cairo_calls.select_font_face(cr, text_font, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_calls.set_font_size(cr, 1.0);
    cairo_text_extents_t capital;
    cairo_calls.text_extents(cr, "H", &capital);
    const double advance = capital.x_advance > 0 ? capital.x_advance : 0.6;
    const double height = capital.height > 0 ? capital.height : 0.73;
    // The capitals as tall as the cell's rows above their foot.
    cairo_matrix_t matrix = {text_cell_width / advance, 0, 0, text_baseline / height, 0, 0};
    cairo_calls.set_font_matrix(cr, &matrix);
}

// Whether a line is the outline of an upright box, round from a corner
// along its row first.
bool is_upright_box(const vector_page& page, const vector_shape& line)
{
    const std::int32_t* p = page.points.data() + 2 * std::size_t(line.first);
    return line.count == 5 && vector_line_closed(page, line) && p[1] == p[3] && p[2] == p[4] && p[5] == p[7] &&
           p[6] == p[0];
}

// The font's glyph of every printable character, the others' left 0; the
// reason when cairo cannot tell them.
cairo_status_t find_glyphs(cairo_t* cr, unsigned long (&glyph_of)[128])
{
    char printable[96];
    for (int c = 32; c < 127; ++c)
        printable[c - 32] = char(c);
    printable[95] = '\0';
    cairo_glyph_t* glyphs = nullptr;
    int count = 0;
    const cairo_status_t status = cairo_calls.scaled_font_text_to_glyphs(
        cairo_calls.get_scaled_font(cr), 0, 0, printable, 95, &glyphs, &count, nullptr, nullptr, nullptr);
    for (int i = 0; status == CAIRO_STATUS_SUCCESS && i < count && i < 95; ++i)
        glyph_of[32 + i] = glyphs[i].index;
    cairo_calls.glyph_free(glyphs);
    // One glyph a character, as a monospaced font has.
    return status == CAIRO_STATUS_SUCCESS && count != 95 ? CAIRO_STATUS_INVALID_CLUSTERS : status;
}

// Draws the page; the reason when the font's glyphs cannot be found.
cairo_status_t draw_page(cairo_t* cr, const vector_page& page)
{
    page_painter painter{cr};
    cairo_calls.set_line_width(cr, 1.0);
    cairo_calls.set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
    cairo_calls.set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    set_cell_font(cr);
    unsigned long glyph_of[128] = {};
    const cairo_status_t found = find_glyphs(cr, glyph_of);
    if (found != CAIRO_STATUS_SUCCESS)
        return found;
    std::vector<cairo_glyph_t> glyphs;  // the texts of a run so far
    for (std::size_t i = 0; i < page.shapes.size(); ++i) {
        const vector_shape& shape = page.shapes[i];
        const std::int32_t* points = page.points.data() + 2 * std::size_t(shape.first);
        switch (shape.kind) {
        case VECTOR_BOX:
            painter.begin(PAINT_FILL, shape.colour);
            cairo_calls.rectangle(cr, shape.x, shape.y, shape.w, shape.h);
            break;
        case VECTOR_POLYGON:
        case VECTOR_AREA: {
            // A polygon's corners are pixels, an area's on the finer grid.
            const double at = shape.kind == VECTOR_POLYGON ? 0.5 : 0.0;
            const double unit = shape.kind == VECTOR_POLYGON ? 1.0 : 1.0 / area_scale;
            painter.begin(PAINT_FILL, shape.colour);
            cairo_calls.move_to(cr, points[0] * unit + at, points[1] * unit + at);
            for (std::uint32_t k = 1; k < shape.count; ++k)
                cairo_calls.line_to(cr, points[2 * k] * unit + at, points[2 * k + 1] * unit + at);
            cairo_calls.close_path(cr);
            // A polygon's corners may run either way round, so it is filled
            // alone: in one path with others, the nonzero rule could cut it out.
            if (shape.kind == VECTOR_POLYGON)
                painter.flush();
            break;
        }
        case VECTOR_LINE: {
            if (is_upright_box(page, shape)) {
                // Stroked alone: cairo writes a path of one box as a box,
                // in four numbers where its corners take eight (callgrind:
                // the flags' squares and frames, a tenth of cairo's work on
                // the page with every SV).
                painter.flush();
                painter.begin(PAINT_STROKE, shape.colour);
                cairo_calls.rectangle(cr, points[0] + 0.5, points[1] + 0.5, points[4] - points[0],
                                      points[5] - points[1]);
                painter.flush();
                break;
            }
            painter.begin(PAINT_STROKE, shape.colour);
            const bool closed = vector_line_closed(page, shape);
            cairo_calls.move_to(cr, points[0] + 0.5, points[1] + 0.5);
            for (std::uint32_t k = 1; k < shape.count - (closed ? 1 : 0); ++k)
                cairo_calls.line_to(cr, points[2 * k] + 0.5, points[2 * k + 1] + 0.5);
            if (closed)
                cairo_calls.close_path(cr);
            break;
        }
        case VECTOR_TEXT: {
            painter.begin(PAINT_NONE, shape.colour);
            for (std::uint32_t k = 0; k < shape.count; ++k)
                glyphs.push_back(cairo_glyph_t{glyph_of[page.text[shape.first + k] & 127],
                                               double(shape.x + text_cell_width * std::int32_t(k)),
                                               double(shape.y + text_baseline)});
            // NOTE: a run's texts are shown in one call: the flags' letters,
            // a text each, take a twentieth more of cairo's work in calls of
            // their own (callgrind, the page with every SV).
            const bool run_goes_on = i + 1 < page.shapes.size() && page.shapes[i + 1].kind == VECTOR_TEXT &&
                                     page.shapes[i + 1].colour == shape.colour;
            if (!run_goes_on) {
                cairo_calls.show_glyphs(cr, glyphs.data(), int(glyphs.size()));
                glyphs.clear();
            }
            break;
        }
        }
    }
    painter.flush();
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

int pdf_document_text(const std::vector<vector_page>& pages, const std::string& title, std::string& pdf,
                      std::string& reason)
{
    const char* failure = "";
    if (!cairo_load(&failure)) {
        reason = failure;
        return -1;
    }
    pdf.clear();
    const double first_width = pages.empty() ? 640 : pages.front().width;
    const double first_height = pages.empty() ? 480 : pages.front().height;
    cairo_surface_t* surface =
        cairo_calls.pdf_surface_create_for_stream(append_to_string, &pdf, first_width, first_height);
    cairo_calls.pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, title.c_str());
    cairo_calls.pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "drovik");
    cairo_t* cr = cairo_calls.create(surface);
    cairo_status_t drawn = CAIRO_STATUS_SUCCESS;
    for (std::size_t k = 0; drawn == CAIRO_STATUS_SUCCESS && k < pages.size(); ++k) {
        cairo_calls.pdf_surface_set_size(surface, pages[k].width, pages[k].height);
        drawn = draw_page(cr, pages[k]);
        cairo_calls.show_page(cr);
    }
    cairo_status_t status = cairo_calls.status(cr);
    if (status == CAIRO_STATUS_SUCCESS)
        status = drawn;
    cairo_calls.destroy(cr);
    cairo_calls.surface_finish(surface);
    if (status == CAIRO_STATUS_SUCCESS)
        status = cairo_calls.surface_status(surface);
    cairo_calls.surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        reason = cairo_calls.status_to_string(status);
        return -1;
    }
    return 0;
}
