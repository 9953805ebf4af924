// The SVG picture of a vector page, written as plain text: the screen's size
// in pixels, each run of one colour as a filled path of its boxes and
// polygons, a stroked path of its lines (one pixel wide through the pixels'
// centres) and its texts, which are SVG text in a monospaced font with each
// character on its 8 x 8 cell, so that a browser can search and copy them. Every
// colour is written as #RRGGBB. The title is the picture's title element.
#pragma once

#include <string>

#include "hardcopy/vector_page.h"

// The whole SVG document of one page.
std::string svg_page_text(const vector_page& page, const std::string& title);
