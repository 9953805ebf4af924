// Loading a large real file: both passes of the reader, the data range and the
// axes, as the viewer does for each file argument.
//
// The benchmark files are made from the example files: their epochs side by
// side (the range file's 19 SVs and the first 12 of the single-difference
// file, renumbered from 43 on, 31 SVs) and repeated, 20 times for the large
// file (14,400 epochs, about 2.4 MB) and 4 times (2,880 epochs) for the four
// files of a batch page. A residual file of about 1 MB is the residual
// example's data section 20 times over (14,400 epochs), as scripts/run-bench
// makes it for its whole runs. When DROVIK_BENCH_DIR names a directory the
// files are written there (large.cmp, resid.cmp, page1.cmp to page4.cmp), so
// that scripts/run-bench can time whole runs and other tools on exactly the
// same bytes.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <fcntl.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "io/data_file.h"
#include "io/load_plot.h"
#include "io/plot.h"

namespace {

std::vector<std::string> words_of(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// The epochs of one example file, every repeated list ("-1") written out.
struct example_epochs {
    std::vector<std::string> entries;              // header entries, as "3:G03"
    std::vector<std::vector<int>> listed;          // per epoch, header positions from 1
    std::vector<std::vector<std::string>> values;  // per epoch, value tokens in listed order
};

example_epochs read_example(const std::string& name)
{
    std::ifstream in(DROVIK_EXAMPLES "/" + name);
    if (!in)
        throw std::runtime_error("cannot read the example " + name);
    example_epochs epochs;
    std::string line;
    while (std::getline(in, line) && line.rfind("SVS ", 0) != 0) {
    }
    epochs.entries = words_of(line);
    epochs.entries.erase(epochs.entries.begin());
    std::vector<int> listed;
    while (std::getline(in, line) && !line.empty() && line != "END") {
        const std::vector<std::string> words = words_of(line);
        if (std::stoi(words[0]) >= 0) {
            listed.clear();
            for (std::size_t k = 1; k < words.size(); ++k)
                listed.push_back(std::stoi(words[k]));
        }
        std::vector<std::string> values;
        if (!listed.empty() && std::getline(in, line))
            values = words_of(line);
        epochs.listed.push_back(listed);
        epochs.values.push_back(values);
    }
    return epochs;
}

// A COMPACT file of the epochs of first and the first second_svs SVs of
// second side by side, repeated; an epoch line is "-1" where its list is the
// one before it, as in the examples.
std::string side_by_side(const example_epochs& first, const example_epochs* second, std::size_t second_svs,
                         int repeats)
{
    std::string text = "COMPACT\nKIND benchmark file made from the examples\nSVS";
    for (const std::string& entry : first.entries)
        text += " " + entry;
    for (std::size_t k = 0; second != nullptr && k < second_svs; ++k) {
        const std::string& entry = second->entries[k];
        text += " " + std::to_string(std::stoi(entry) + 40) + entry.substr(entry.find(':'));
    }
    text += "\n";
    std::vector<int> previous{-1};
    for (int repeat = 0; repeat < repeats; ++repeat) {
        for (std::size_t e = 0; e < first.listed.size(); ++e) {
            std::vector<int> listed = first.listed[e];
            std::vector<std::string> values = first.values[e];
            for (std::size_t k = 0; second != nullptr && k < second->listed[e].size(); ++k) {
                const int position = second->listed[e][k];
                if (position <= int(second_svs)) {
                    listed.push_back(int(first.entries.size()) + position);
                    values.push_back(second->values[e][k]);
                }
            }
            if (listed == previous) {
                text += "-1\n";
            } else {
                text += std::to_string(listed.size());
                for (int position : listed)
                    text += " " + std::to_string(position);
                text += "\n";
            }
            previous = listed;
            if (!listed.empty()) {
                for (std::size_t k = 0; k < values.size(); ++k)
                    text += (k == 0 ? "" : " ") + values[k];
                text += "\n";
            }
        }
    }
    return text + "END\n";
}

// The example file with its data section repeated: its header lines, the
// lines from the first that begins with no letter up to "END", repeats times,
// then "END".
std::string repeated_data_section(const std::string& name, int repeats)
{
    std::ifstream in(DROVIK_EXAMPLES "/" + name);
    if (!in)
        throw std::runtime_error("cannot read the example " + name);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    std::size_t first = 1;
    while (first < lines.size() && (lines[first].empty() || std::isalpha(static_cast<unsigned char>(lines[first][0]))))
        ++first;
    std::size_t end = first;
    while (end < lines.size() && lines[end] != "END")
        ++end;
    std::string text;
    for (std::size_t k = 0; k < first; ++k)
        text += lines[k] + "\n";
    for (int repeat = 0; repeat < repeats; ++repeat)
        for (std::size_t k = first; k < end; ++k)
            text += lines[k] + "\n";
    return text + "END\n";
}

void write_file(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

// A directory of the benchmark's own, removed with its files when the run ends.
char own_directory[] = "/tmp/drovik-bench-XXXXXX";
std::vector<std::string> own_files;

void remove_own_files()
{
    for (const std::string& file : own_files)
        std::remove(file.c_str());
    rmdir(own_directory);
}

// The benchmark files on disk, written once per run; returns their directory.
const std::string& bench_directory()
{
    static const std::string path = [] {
        std::string directory;
        const char* named = std::getenv("DROVIK_BENCH_DIR");
        const bool own = named == nullptr || named[0] == '\0';
        if (own) {
            if (mkdtemp(own_directory) == nullptr)
                throw std::runtime_error("cannot make a temporary directory");
            directory = own_directory;
            std::atexit(remove_own_files);
        } else {
            directory = named;
        }
        const example_epochs range = read_example("0882-range-30s.cmp");
        const example_epochs resid = read_example("0882-resid-30s.cmp");
        const example_epochs difference = read_example("0882_0520-sd-30s.cmp");
        std::vector<std::pair<std::string, std::string>> files = {
            {"large.cmp", side_by_side(range, &difference, 12, 20)},
            {"resid.cmp", repeated_data_section("0882-resid-30s.cmp", 20)}};
        if (!own) {
            files.push_back({"page1.cmp", side_by_side(range, &difference, 12, 4)});
            files.push_back({"page2.cmp", side_by_side(range, nullptr, 0, 4)});
            files.push_back({"page3.cmp", side_by_side(resid, nullptr, 0, 4)});
            files.push_back({"page4.cmp", side_by_side(difference, nullptr, 0, 4)});
        }
        for (const auto& [name, text] : files) {
            write_file(directory + "/" + name, text);
            if (own)
                own_files.push_back(directory + "/" + name);
        }
        return directory;
    }();
    return path;
}

// Standard output and standard error go to /dev/null while it lives: the
// reader's progress lines and its warnings are part of a load, but not of the
// benchmark's report.
struct quiet_output {
    int saved_out;
    int saved_error;
    quiet_output()
    {
        std::fflush(stdout);
        std::fflush(stderr);
        saved_out = dup(1);
        saved_error = dup(2);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        close(null);
    }
    ~quiet_output()
    {
        std::fflush(stdout);
        std::fflush(stderr);
        dup2(saved_out, 1);
        dup2(saved_error, 2);
        close(saved_out);
        close(saved_error);
    }
};

// Loads the named benchmark file again and again.
void load_repeatedly(benchmark::State& state, const std::string& name)
{
    const std::string path = bench_directory() + "/" + name;
    {
        quiet_output quiet;
        for (auto _ : state) {
            data_file opened{};
            io_open_data_file(path.c_str(), &opened);
            plot* loaded = plot_create();
            const std::int16_t result = io_load_plot(path.c_str(), opened.stream, loaded);
            io_close_data_file(&opened);
            plot_discard(loaded);
            if (result != 1) {
                state.SkipWithError("the file did not load");
                break;
            }
        }
    }
    // Each load reads the file twice; the rate counts it once, as a tool
    // that reads it once would.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(in.tellg()));
}

void BM_load_plot(benchmark::State& state)
{
    load_repeatedly(state, "large.cmp");
}
BENCHMARK(BM_load_plot)->Unit(benchmark::kMillisecond);

// The file of the one-core whole run, whose lines are short: 9 values.
void BM_load_residual(benchmark::State& state)
{
    load_repeatedly(state, "resid.cmp");
}
BENCHMARK(BM_load_residual)->Unit(benchmark::kMillisecond);

}  // namespace
