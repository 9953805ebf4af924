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

// Opens the named output; false after printing the dump's message when it
// cannot.
bool open_output(output_file& out, const char* name, output_kind kind, const char* extension)
{
    if (output_open(&out, name, kind, extension) == 0)
        return true;
    std::fprintf(stderr, "Could not open %s in plt_dump_screen\n", out.name.c_str());
    return false;
}

// Writes the text and closes the output; false after printing the dump's
// message when the file does not hold it whole.
bool write_output(output_file& out, const std::string& text)
{
    output_write(&out, text);
    if (output_close(&out) == 0)
        return true;
    std::fprintf(stderr, "Could not write %s in plt_dump_screen\n", out.name.c_str());
    return false;
}

// The run's PDF, all its pages written again with each one added; a page
// that does not reach the file is no part of the run's document. Without
// cairo the file is not written, which counts as an output that failed.
void dump_pdf_page(const vector_page& page, const std::string& title)
{
    output_file out;
    if (!open_output(out, pdf_file_name, OUTPUT_REPLACE, nullptr))
        return;
    pdf_pages.push_back(page);
    std::string pdf, reason;
    if (pdf_document_text(pdf_pages, title, pdf, reason) != 0) {
        output_abandon(&out);
        std::fprintf(stderr, "Could not write %s in plt_dump_screen: %s\n", out.name.c_str(), reason.c_str());
        pdf_pages.pop_back();
    } else if (!write_output(out, pdf)) {
        pdf_pages.pop_back();
    }
}

void dump_svg_page(const vector_page& page, const std::string& title)
{
    output_file out;
    if (open_output(out, svg_prefix, OUTPUT_NUMBERED, ".svg"))
        write_output(out, svg_page_text(page, title));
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
