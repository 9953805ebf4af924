// The PDF document of vector pages, drawn through cairo (opened at run time
// by the first document): one page per vector page, of the screen's size in
// points (a pixel a point, so a wide screen gives a landscape page), the
// boxes and polygons filled, the lines one point wide through the pixels'
// centres, and the texts as real text in a monospaced font, each character
// on its 8 x 8 cell, so that a reader can search and copy it. The title is
// the document's metadata.
#pragma once

#include <string>
#include <vector>

#include "hardcopy/vector_page.h"

// Writes the whole document into pdf; 0 on success, -1 on failure with the
// reason (cairo missing or failing) in reason.
int pdf_document_text(const std::vector<vector_page>& pages, const std::string& title, std::string& pdf,
                      std::string& reason);
