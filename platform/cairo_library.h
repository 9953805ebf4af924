// cairo, opened at run time by the first vector page (a run that writes none
// never loads it). The program is compiled against cairo's headers as usual;
// the record below holds the functions the PDF page calls, each under cairo's
// own name without the cairo_ prefix: cairo_calls.show_glyphs is cairo_show_glyphs.
#pragma once

#include <cairo-pdf.h>
#include <cairo.h>

// Every cairo function the PDF page calls, for the record and its loading.
#define CAIRO_FUNCTIONS_USED(F)                                                                   \
    F(pdf_surface_create_for_stream) F(pdf_surface_set_metadata) F(pdf_surface_set_size)          \
    F(surface_finish) F(surface_destroy) F(surface_status) F(create) F(destroy) F(status)         \
    F(show_page) F(set_source_rgb) F(set_line_width) F(set_line_cap) F(set_line_join)             \
    F(new_path) F(move_to) F(line_to) F(close_path) F(rectangle) F(fill) F(stroke)                \
    F(select_font_face) F(set_font_matrix) F(set_font_size) F(font_extents) F(text_extents)       \
    F(get_scaled_font) F(scaled_font_text_to_glyphs) F(glyph_free) F(show_glyphs) F(status_to_string)

struct cairo_library {
#define CAIRO_FUNCTION_MEMBER(name) decltype(&cairo_##name) name;
    CAIRO_FUNCTIONS_USED(CAIRO_FUNCTION_MEMBER)
#undef CAIRO_FUNCTION_MEMBER
};

// cairo's functions; filled in by cairo_load.
extern cairo_library cairo_calls;

// Opens cairo on the first call and fills in cairo_calls. False, with *reason
// (kept until the next call) saying why, when the library cannot be opened or
// lacks a function; a later call tries again.
bool cairo_load(const char** reason);
