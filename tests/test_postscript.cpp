// The PostScript dump: the exact text of a first and a later page, the file's
// creation and growth, and its failures.
#include <gtest/gtest.h>

#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "io/options.h"
#include "hardcopy/postscript.h"
#include "platform/graphics.h"

namespace {

// The pieces of a new file, typed from the layout the printers expect.
const std::string header =
    "%!\n575 50 translate\n550 700 scale\n90 rotate\n\n"
    "/concatprocs\n {/proc2 exch cvlit def\n  /proc1 exch cvlit def\n\n"
    "  /newproc proc1 length proc2 length add array def\n"
    "  newproc 0 proc1 putinterval\n  newproc proc1 length proc2 putinterval\n"
    "  newproc cvx\n}def\n\n"
    "/inc_k\n{k 1 add\n /k exch def} def\n\n/get_array\n{Lines k get} def\n\n";
const std::string transfer = "{1 exch sub} currenttransfer concatprocs\n settransfer\n\n";
const std::string white_sheet = "gsave clippath 0 setgray fill grestore\n\n";
const std::string page_end = "\ngsave\nshowpage\ngrestore\n\n";

// A screen with something in every corner, every colour in the top row and a
// diagonal line, so rows and columns cannot be swapped or shifted unseen.
void draw_known_screen()
{
    graphics_reset();
    for (int x = 0; x < 16; ++x)
        putpixel(x, 0, x);
    putpixel(639, 0, 9);
    putpixel(0, 479, 12);
    putpixel(639, 479, 15);
    setcolor(14);
    moveto(100, 50);
    lineto(300, 250);
}

// The rows as the layout describes them, each byte with "%2.2X".
std::string expected_rows(int depth)
{
    const std::uint8_t* screen = graphics_framebuffer();
    std::string rows;
    char digits[9];  // room for any int, so the compiler sees no truncation
    for (int y = 0; y < 480; ++y) {
        rows += "<";
        for (int x = 0; x < 640; x += 8 / depth) {
            int byte = 0;
            for (int k = 0; k < 8 / depth; ++k) {
                const int colour = screen[y * 640 + x + k];
                byte = (byte << depth) | (depth == 4 ? colour : colour != 0);
            }
            std::snprintf(digits, sizeof digits, "%2.2X", byte);
            rows += digits;
        }
        rows += ">\n";
    }
    return rows;
}

std::string expected_page(bool new_file, int depth)
{
    return (new_file ? header : "") + "/Lines [\n" + expected_rows(depth) + "] def\n\n" +
           (new_file ? transfer : white_sheet) + "/k 0 def\n\n" + "640 480 " + std::to_string(depth) +
           " [640 0 0 -480 0 480] {get_array inc_k} image\n" + page_end;
}

std::string read_whole(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class PostScript : public ::testing::Test {
protected:
    void SetUp() override
    {
        options_reset();
        draw_known_screen();
    }
};

TEST_F(PostScript, NewFileHoldsHeaderDefinitionsTransferAndOnePage)
{
    const std::string text = ps_page_text(true);
    EXPECT_EQ(text, expected_page(true, 4));
    EXPECT_EQ(text.compare(0, 3, "%!\n"), 0);
    EXPECT_NE(text.find("\n640 480 4 [640 0 0 -480 0 480] {get_array inc_k} image\n"), std::string::npos);
    // 480 rows of 640 digits between their brackets.
    const std::size_t first_row = text.find("/Lines [\n") + 9;
    EXPECT_EQ(text.find(">\n", first_row) - first_row, 641u);
    EXPECT_EQ(text.substr(first_row, 18), "<0123456789ABCDEF0");
    EXPECT_EQ(text.find('\r'), std::string::npos);
}

TEST_F(PostScript, LaterPageHasNeitherHeaderNorTransferButPaintsItsSheetWhite)
{
    EXPECT_EQ(ps_page_text(false), expected_page(false, 4));
}

TEST_F(PostScript, MonoWritesOneBitAPixel)
{
    mono = 1;
    const std::string text = ps_page_text(true);
    EXPECT_EQ(text, expected_page(true, 1));
    EXPECT_NE(text.find("\n640 480 1 [640 0 0 -480 0 480] {get_array inc_k} image\n"), std::string::npos);
    const std::size_t first_row = text.find("/Lines [\n") + 9;
    EXPECT_EQ(text.find(">\n", first_row) - first_row, 161u);
    // Colour 0 then 15 colours: 0111 1111, 1111 1111, ..., the last pixel set.
    EXPECT_EQ(text.substr(first_row, 6), "<7FFF0");
    EXPECT_EQ(text.substr(first_row + 159, 4), "01>\n");
}

TEST_F(PostScript, RowsThatDoNotFillTheirLastByteArePaddedWithZeroBits)
{
    struct row_case {
        int width, depth;
        const char* text;
    };
    // Row 0 holds the colours 0, 1, 2, ... 15 from the left.
    const row_case cases[] = {
        {3, 4, "<0120>\n"},   {4, 4, "<0123>\n"},     {1, 4, "<00>\n"},
        {19, 4, "<0123456789ABCDEF0000>\n"},
        {9, 1, "<7F80>\n"},   {12, 1, "<7FF0>\n"},    {16, 1, "<7FFF>\n"},
    };
    for (const row_case& c : cases) {
        char text[64];
        const std::size_t length = ps_format_row(graphics_framebuffer(), c.width, c.depth, text);
        EXPECT_EQ(std::string(text, length), c.text) << c.width << " pixels at " << c.depth;
    }
}

TEST_F(PostScript, TheScreenIsNotChanged)
{
    std::string before(reinterpret_cast<const char*>(graphics_framebuffer()), 640 * 480);
    ps_page_text(true);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(graphics_framebuffer()), 640 * 480), before);
}

// Each file test runs in a fresh directory of its own.
class DumpFile : public PostScript {
protected:
    std::string directory;
    std::string previous;

    void SetUp() override
    {
        PostScript::SetUp();
        char cwd[4096];
        previous = getcwd(cwd, sizeof cwd);
        char pattern[] = "/tmp/drovik-ps-XXXXXX";
        directory = mkdtemp(pattern);
        ASSERT_EQ(chdir(directory.c_str()), 0);
    }
    void TearDown() override
    {
        ASSERT_EQ(chdir(previous.c_str()), 0);
        chmod(directory.c_str(), 0700);
        std::system(("rm -rf '" + directory + "'").c_str());
    }

    // Runs body where permissions hold: as root, in a child process that
    // owns the test directory as the unprivileged user nobody; the child's
    // failures fail the case.
    void as_unprivileged_user(const std::function<void()>& body)
    {
        if (geteuid() != 0) {
            body();
            return;
        }
        constexpr uid_t nobody = 65534;
        ASSERT_EQ(chown(directory.c_str(), nobody, nobody), 0);
        std::fflush(nullptr);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0)
                _exit(2);
            body();
            std::fflush(nullptr);
            _exit(HasFailure() ? 1 : 0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "the case failed as user " << nobody << " (wait status " << status << ")";
    }

    std::string dump_with_stderr()
    {
        ::testing::internal::CaptureStderr();
        plt_dump_screen();
        return ::testing::internal::GetCapturedStderr();
    }
};

TEST_F(DumpFile, FirstDumpCreatesTheFileAndLaterDumpsAppendPages)
{
    EXPECT_EQ(dump_with_stderr(), "");
    EXPECT_EQ(read_whole("drovik.ps"), expected_page(true, 4));
    putpixel(320, 240, 5);
    EXPECT_EQ(dump_with_stderr(), "");
    const std::string second = expected_page(false, 4);
    const std::string text = read_whole("drovik.ps");
    ASSERT_EQ(text.size(), expected_page(true, 4).size() + second.size());
    EXPECT_EQ(text.substr(text.size() - second.size()), second);
}

TEST_F(DumpFile, AFileLeftByAnEarlierRunIsExtended)
{
    std::FILE* earlier = std::fopen("drovik.ps", "w");
    std::fputs("%!\nearlier pages\n", earlier);
    std::fclose(earlier);
    plt_dump_screen();
    EXPECT_EQ(read_whole("drovik.ps"), "%!\nearlier pages\n" + expected_page(false, 4));
}

TEST_F(DumpFile, AFileThatCannotBeOpenedIsReportedAndLeftAlone)
{
    const char* message = "Could not open drovik.ps in plt_dump_screen\n";
    // A directory of that name.
    ASSERT_EQ(mkdir("drovik.ps", 0700), 0);
    EXPECT_EQ(dump_with_stderr(), message);
    ASSERT_EQ(rmdir("drovik.ps"), 0);
    // A name that leads into a missing directory.
    ASSERT_EQ(symlink("missing/drovik.ps", "drovik.ps"), 0);
    EXPECT_EQ(dump_with_stderr(), message);
    EXPECT_NE(access("missing", F_OK), 0);
}

TEST_F(DumpFile, AReadOnlyFileOrDirectoryIsReportedAndLeftAlone)
{
    as_unprivileged_user([this] {
        std::FILE* earlier = std::fopen("drovik.ps", "w");
        std::fputs("earlier\n", earlier);
        std::fclose(earlier);
        ASSERT_EQ(chmod("drovik.ps", 0400), 0);
        EXPECT_EQ(dump_with_stderr(), "Could not open drovik.ps in plt_dump_screen\n");
        EXPECT_EQ(read_whole("drovik.ps"), "earlier\n");
        ASSERT_EQ(unlink("drovik.ps"), 0);

        ASSERT_EQ(chmod(directory.c_str(), 0500), 0);
        EXPECT_EQ(dump_with_stderr(), "Could not open drovik.ps in plt_dump_screen\n");
        EXPECT_NE(access("drovik.ps", F_OK), 0);
    });
}

// Holds for root too, whom no permission stops: the name leads into a folder
// that does not exist, so the file can be neither found nor created.
TEST_F(DumpFile, AFileThatCannotBeCreatedIsReportedAndLeftAlone)
{
    ASSERT_EQ(symlink("no-such-folder/drovik.ps", "drovik.ps"), 0);
    EXPECT_EQ(dump_with_stderr(), "Could not open drovik.ps in plt_dump_screen\n");
    EXPECT_NE(access("no-such-folder", F_OK), 0);
}

// A file size limit stops the writing part-way, as a full disk does: the
// page is taken back whole, so the file is as before (or, when the dump
// created it, gone) and the next dump adds a page that reads.
TEST_F(DumpFile, AWriteThatFailsIsReportedAndTakenBack)
{
    for (const bool earlier_file : {true, false}) {
        if (earlier_file) {
            std::FILE* earlier = std::fopen("drovik.ps", "w");
            std::fputs("%!\nearlier pages\n", earlier);
            std::fclose(earlier);
        }
        struct rlimit previous_limit;
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous_limit), 0);
        struct rlimit limit = previous_limit;
        limit.rlim_cur = 100000;
        void (*previous_handler)(int) = std::signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
        const std::string message = dump_with_stderr();
        setrlimit(RLIMIT_FSIZE, &previous_limit);
        std::signal(SIGXFSZ, previous_handler);
        EXPECT_EQ(message, "Could not write drovik.ps in plt_dump_screen\n");
        if (earlier_file) {
            EXPECT_EQ(read_whole("drovik.ps"), "%!\nearlier pages\n");
            plt_dump_screen();
            EXPECT_EQ(read_whole("drovik.ps"), "%!\nearlier pages\n" + expected_page(false, 4));
            ASSERT_EQ(unlink("drovik.ps"), 0);
        } else {
            EXPECT_NE(access("drovik.ps", F_OK), 0) << "a new file is removed";
        }
    }
}

TEST_F(DumpFile, AFileThatCannotBeReadStillExistsAndIsExtended)
{
    as_unprivileged_user([] {
        std::FILE* earlier = std::fopen("drovik.ps", "w");
        std::fputs("earlier\n", earlier);
        std::fclose(earlier);
        ASSERT_EQ(chmod("drovik.ps", 0200), 0);
        plt_dump_screen();
        ASSERT_EQ(chmod("drovik.ps", 0600), 0);
        EXPECT_EQ(read_whole("drovik.ps"), "earlier\n" + expected_page(false, 4));
    });
}

}  // namespace
