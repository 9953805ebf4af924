#include "hardcopy/vector_dump.h"

#include <cstdio>
#include <string>
#include <vector>

#include "hardcopy/pdf_page.h"
#include "hardcopy/svg_page.h"
#include "hardcopy/vector_page.h"
#include "io/options.h"
#include "platform/graphics.h"
#include "platform/output_file.h"
#include "platform/page_record.h"

namespace {

// The pages of this run's PDF, each written again with every dump.
std::vector<vector_page> pdf_pages;

// The plots' file names, as the screen shows them (every byte beyond
// printable ASCII as '?').
std::string title_of(plot_list list)
{
    std::string title;
    const int count = plot_list_count(list);
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            title += ", ";
        for (const char* c = list[i]->file_name; *c != '\0'; ++c)
            title += *c >= 32 && *c <= 126 ? *c : '?';
    }
    return title;
}

// Writes the text into the named output; 0 on success, -1 after printing
// the dump's message when it cannot.
int write_output(const char* name, output_kind kind, const char* extension, const std::string& text)
{
    output_file out;
    if (output_open(&out, name, kind, extension) != 0) {
        std::fprintf(stderr, "Could not open %s in plt_dump_screen\n", out.name.c_str());
        return -1;
    }
    output_write(&out, text);
    if (output_close(&out) != 0) {
        std::fprintf(stderr, "Could not write %s in plt_dump_screen\n", out.name.c_str());
        return -1;
    }
    return 0;
}

// The run's PDF, all its pages written again with each one added; a page
// that does not reach the file is no part of the run's document.
void dump_pdf_page(const vector_page& page, const std::string& title)
{
    pdf_pages.push_back(page);
    std::string pdf, reason;
    if (pdf_document_text(pdf_pages, title, pdf, reason) != 0) {
        std::fprintf(stderr, "Could not write %s in plt_dump_screen: %s\n", pdf_file_name, reason.c_str());
        pdf_pages.pop_back();
    } else if (write_output(pdf_file_name, OUTPUT_REPLACE, nullptr, pdf) != 0) {
        pdf_pages.pop_back();
    }
}

void dump_svg_page(const vector_page& page, const std::string& title)
{
    write_output(svg_prefix, OUTPUT_NUMBERED, ".svg", svg_page_text(page, title));
}

}  // namespace

void vector_dump_start()
{
    pdf_pages.clear();
    if (pdf_file_name != nullptr || svg_prefix != nullptr)
        page_record_start();
}

void plt_dump_vector_pages(plot_list list)
{
    if (!page_recording)
        return;
    const vector_page page = vector_page_of(page_record_current(), getmaxx() + 1, getmaxy() + 1);
    const std::string title = title_of(list);
    if (pdf_file_name != nullptr)
        dump_pdf_page(page, title);
    if (svg_prefix != nullptr)
        dump_svg_page(page, title);
}
