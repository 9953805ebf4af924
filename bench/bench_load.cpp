// Loading a large real file: both passes of the reader, the data range and the
// axes, as the viewer does for each file argument.
//
// The file is the example range file with its data section repeated 20 times
// (14,400 epochs of 7 to 9 SVs, about 1.5 MB). When DROVIK_LOAD_FILE names a
// path the file is written there, so that scripts/run-bench can time other
// tools on exactly the same bytes.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <fcntl.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "io/load_plot.h"
#include "io/plot.h"

namespace {

constexpr int data_repeats = 20;

std::string file_text(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Everything up to and including the header line, then the epoch and value
// lines up to "END" data_repeats times, then "END".
std::string large_range_file()
{
    const std::string example = file_text(DROVIK_EXAMPLES "/0882-range-30s.cmp");
    const std::size_t header = example.find("\nSVS ");
    const std::size_t data = example.find('\n', header + 1) + 1;
    const std::size_t end = example.find("\nEND\n", data) + 1;
    std::string text = example.substr(0, data);
    for (int i = 0; i < data_repeats; ++i)
        text += example.substr(data, end - data);
    text += "END\n";
    return text;
}

// A directory of the benchmark's own, removed with its file when the run ends.
char own_directory[] = "/tmp/drovik-bench-XXXXXX";
std::string own_file;

void remove_own_file()
{
    std::remove(own_file.c_str());
    rmdir(own_directory);
}

// The large file on disk, written once per run.
const std::string& large_file_path()
{
    static const std::string path = [] {
        std::string target;
        if (const char* named = std::getenv("DROVIK_LOAD_FILE"); named != nullptr && named[0] != '\0') {
            target = named;
        } else {
            if (mkdtemp(own_directory) == nullptr)
                throw std::runtime_error("cannot make a temporary directory");
            target = own_file = std::string(own_directory) + "/load.cmp";
            std::atexit(remove_own_file);
        }
        std::ofstream out(target, std::ios::binary);
        out << large_range_file();
        if (!out)
            throw std::runtime_error("cannot write " + target);
        return target;
    }();
    return path;
}

// Standard output goes to /dev/null while it lives: the reader's progress
// lines are part of a load, but not of the benchmark's report.
struct quiet_stdout {
    int saved;
    quiet_stdout()
    {
        std::fflush(stdout);
        saved = dup(1);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        close(null);
    }
    ~quiet_stdout()
    {
        std::fflush(stdout);
        dup2(saved, 1);
        close(saved);
    }
};

void BM_load_plot(benchmark::State& state)
{
    const std::string& path = large_file_path();
    {
        quiet_stdout quiet;
        for (auto _ : state) {
            std::FILE* stream = std::fopen(path.c_str(), "r");
            plot* loaded = plot_create();
            const std::int16_t result = io_load_plot(path.c_str(), stream, loaded);
            std::fclose(stream);
            plot_discard(loaded);
            if (result != 1) {
                state.SkipWithError("the large file did not load");
                break;
            }
        }
    }
    // Each load reads the file twice; the rate counts it once, as a tool
    // that reads it once would.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(in.tellg()));
}
BENCHMARK(BM_load_plot)->Unit(benchmark::kMillisecond);

}  // namespace
