// The vector pages of the large screen (four panels of 30 SVs with 14,400
// points each, squares and flag labels on), as after loading (the first SV
// of each panel) and with every SV shown: the whole dump of a page into a
// file, as -PDF writes it (aim: under 50 ms and 2 MB) and as -SVG does (the
// same aims); and what the device's records cost the drawing of that screen.
#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/large_screen.h"
#include "hardcopy/pdf_page.h"
#include "hardcopy/vector_dump.h"
#include "hardcopy/vector_page.h"
#include "io/options.h"
#include "platform/graphics.h"
#include "platform/page_record.h"
#include "plot/flags.h"
#include "plot/screen.h"

namespace {

char scratch_directory[] = "/tmp/drovik-vector-bench-XXXXXX";

void leave_scratch_directory()
{
    std::remove("page.pdf");
    std::remove("page-001.svg");
    if (chdir("/") == 0)
        rmdir(scratch_directory);
}

void enter_scratch_directory()
{
    static bool entered = false;
    if (entered)
        return;
    if (mkdtemp(scratch_directory) == nullptr || chdir(scratch_directory) != 0)
        std::abort();
    std::atexit(leave_scratch_directory);
    entered = true;
}

// The large screen drawn with the device recording, every SV shown or only
// the first of each panel.
const large_screen& recorded_screen(bool every_sv_shown)
{
    static large_screen first_svs(false), every_sv(true);
    const large_screen& screen = every_sv_shown ? every_sv : first_svs;
    options_reset();
    page_record_start();
    graphics_reset();
    plt_draw_screen(screen.list);
    plt_draw_flags(screen.list);
    return screen;
}

long file_size(const char* name)
{
    struct stat status;
    return stat(name, &status) == 0 ? static_cast<long>(status.st_size) : -1;
}

void BM_VectorPagePdf(benchmark::State& state)
{
    enter_scratch_directory();
    const large_screen& screen = recorded_screen(state.range(0) == 1);
    pdf_file_name = "page.pdf";
    for (auto _ : state) {
        plt_dump_vector_pages(screen.list);
        state.PauseTiming();
        // One page a run: the next dump starts the document afresh.
        vector_dump_start();
        recorded_screen(state.range(0) == 1);
        pdf_file_name = "page.pdf";
        state.ResumeTiming();
    }
    state.counters["bytes"] = double(file_size("page.pdf"));
    page_record_stop();
    options_reset();
}
BENCHMARK(BM_VectorPagePdf)->ArgName("all_svs")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_VectorPageSvg(benchmark::State& state)
{
    enter_scratch_directory();
    const large_screen& screen = recorded_screen(state.range(0) == 1);
    svg_prefix = "page";
    for (auto _ : state) {
        plt_dump_vector_pages(screen.list);
        state.PauseTiming();
        state.counters["bytes"] = double(file_size("page-001.svg"));
        std::remove("page-001.svg");
        state.ResumeTiming();
    }
    page_record_stop();
    options_reset();
}
BENCHMARK(BM_VectorPageSvg)->ArgName("all_svs")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The two steps of the PDF page with every SV shown: the records turned into
// shapes (pdf:0), and the shapes written through cairo into a document in
// memory (pdf:1), with the corners of its areas and lines counted.
void BM_VectorPageSteps(benchmark::State& state)
{
    recorded_screen(true);
    const page_record& record = page_record_current();
    std::vector<vector_page> pages{vector_page_of(record, getmaxx() + 1, getmaxy() + 1)};
    std::string pdf, reason;
    for (auto _ : state) {
        if (state.range(0) == 0)
            pages.front() = vector_page_of(record, getmaxx() + 1, getmaxy() + 1);
        else if (pdf_document_text(pages, "bench", pdf, reason) != 0)
            std::abort();
        benchmark::DoNotOptimize(pages.front().points.data());
    }
    state.counters["numbers"] = double(pages.front().points.size());
    state.counters["shapes"] = double(pages.front().shapes.size());
    double area_points = 0, line_points = 0;
    for (const vector_shape& shape : pages.front().shapes) {
        if (shape.kind == VECTOR_AREA)
            area_points += shape.count;
        else if (shape.kind == VECTOR_LINE)
            line_points += shape.count;
    }
    state.counters["area_points"] = area_points;
    state.counters["line_points"] = line_points;
    page_record_stop();
    options_reset();
}
BENCHMARK(BM_VectorPageSteps)->ArgName("pdf")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The full redraw of the large screen while the device records, against
// BM_DrawScreenWithFlags/squares:1 without.
void BM_DrawScreenRecording(benchmark::State& state)
{
    const large_screen& screen = recorded_screen(true);
    for (auto _ : state) {
        plt_draw_screen(screen.list);
        plt_draw_flags(screen.list);
        benchmark::DoNotOptimize(graphics_framebuffer()[0]);
    }
    page_record_stop();
    options_reset();
}
BENCHMARK(BM_DrawScreenRecording)->Unit(benchmark::kMillisecond);

}  // namespace
