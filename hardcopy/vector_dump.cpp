#include "hardcopy/vector_dump.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "hardcopy/pdf_page.h"
#include "hardcopy/svg_page.h"
#include "hardcopy/vector_page.h"
#include "io/options.h"
#include "platform/graphics.h"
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

bool write_whole(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = write(fd, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += static_cast<std::size_t>(written);
    }
    return true;
}

// The signals that end the program wait until a file is whole or taken back.
void block_ending_signals(sigset_t& previous)
{
    sigset_t ending;
    sigemptyset(&ending);
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGXFSZ})
        sigaddset(&ending, signal_number);
    pthread_sigmask(SIG_BLOCK, &ending, &previous);
}

enum file_result { FILE_WRITTEN, FILE_REFUSED, FILE_NOT_WRITTEN };

// The permissions of a new file: those of the one it replaces, or what the
// umask leaves of 0666.
mode_t mode_of(const struct stat* replaced)
{
    if (replaced != nullptr)
        return replaced->st_mode & 07777;
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Writes the bytes into a new file beside name and renames it to name, which
// replaces a regular file of that name (a link of that name, or anything but
// a regular file, refuses it). A file not written whole is removed.
file_result replace_file(const std::string& name, const std::string& bytes)
{
    struct stat status;
    const bool exists = lstat(name.c_str(), &status) == 0;
    if (exists && !S_ISREG(status.st_mode))
        return FILE_REFUSED;
    std::string temporary = name + ".XXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return FILE_REFUSED;
    sigset_t previous;
    block_ending_signals(previous);
    bool written = fchmod(fd, mode_of(exists ? &status : nullptr)) == 0 && write_whole(fd, bytes);
    written = close(fd) == 0 && written;
    const bool renamed = written && rename(temporary.c_str(), name.c_str()) == 0;
    if (!renamed)
        unlink(temporary.c_str());
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return renamed ? FILE_WRITTEN : FILE_NOT_WRITTEN;
}

// Names PREFIX-001.svg to PREFIX-999.svg, then PREFIX-1000.svg and on, up to
// this many pictures.
constexpr int last_picture_number = 9999;

// Creates the first free PREFIX-NNN.svg, which no link or other file bears,
// and writes the bytes; the name in name.
file_result create_numbered_file(const char* prefix, const std::string& bytes, std::string& name)
{
    for (int number = 1; number <= last_picture_number; ++number) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "-%03d.svg", number);
        name = std::string(prefix) + suffix;
        const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return FILE_REFUSED;
        sigset_t previous;
        block_ending_signals(previous);
        bool written = write_whole(fd, bytes);
        written = close(fd) == 0 && written;
        if (!written)
            unlink(name.c_str());
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
        return written ? FILE_WRITTEN : FILE_NOT_WRITTEN;
    }
    name = std::string(prefix) + "-001.svg";
    return FILE_REFUSED;
}

void report(file_result result, const std::string& name, const std::string& reason = "")
{
    if (result == FILE_REFUSED)
        std::fprintf(stderr, "Could not open %s in plt_dump_screen\n", name.c_str());
    else if (result == FILE_NOT_WRITTEN && reason.empty())
        std::fprintf(stderr, "Could not write %s in plt_dump_screen\n", name.c_str());
    else if (result == FILE_NOT_WRITTEN)
        std::fprintf(stderr, "Could not write %s in plt_dump_screen: %s\n", name.c_str(), reason.c_str());
}

void dump_pdf_page(const vector_page& page, const std::string& title)
{
    pdf_pages.push_back(page);
    std::string pdf, reason;
    file_result result = FILE_NOT_WRITTEN;
    if (pdf_document_text(pdf_pages, title, pdf, reason) == 0)
        result = replace_file(pdf_file_name, pdf);
    // A page that did not reach the file is not part of the run's document.
    if (result != FILE_WRITTEN)
        pdf_pages.pop_back();
    report(result, pdf_file_name, reason);
}

void dump_svg_page(const vector_page& page, const std::string& title)
{
    std::string name;
    report(create_numbered_file(svg_prefix, svg_page_text(page, title), name), name);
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
