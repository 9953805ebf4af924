// Named outputs: a file is replaced, extended or numbered only when it is a
// regular file of ours, and a failed output leaves everything as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/output_file.h"

namespace {

// Each test runs inside a new empty directory, so it can use bare names and compare the whole
// listing. The working directory belongs to the process, so these tests cannot share one process
// with others running at the same time.
class OutputFile : public testing::Test {
protected:
    void SetUp() override
    {
        char previous[PATH_MAX];
        ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
        start_directory = previous;
        // An array and not a pointer to a literal, because mkdtemp writes the chosen name over the
        // X characters.
        char pattern[] = "/tmp/drovik-output-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        directory = pattern;
        ASSERT_EQ(chdir(directory.c_str()), 0);
    }
    void TearDown() override
    {
        // Leave the directory before it is removed; the next test also reads its start directory
        // from here.
        ASSERT_EQ(chdir(start_directory.c_str()), 0);
        std::system(("rm -rf '" + directory + "'").c_str());
    }
    std::string start_directory;
    std::string directory;
};

// A file that cannot be opened gives an empty text as well, so whether a file exists is checked
// with the listing.
std::string contents(const char* name)
{
    std::ifstream in(name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void write_file(const char* name, const char* text)
{
    // The temporary stream is closed at the end of the statement, so the text is in the file
    // before the next call.
    std::ofstream(name) << text;
}

// The names in the directory, sorted, one a line.
std::string listing()
{
    std::string names;
    // The -A option also lists names that begin with a dot, so a hidden leftover would show up.
    FILE* ls = popen("ls -A", "r");
    char line[256];
    while (fgets(line, sizeof line, ls) != nullptr)
        names += line;
    pclose(ls);
    return names;
}

// Gives 0 only when both opening and closing succeed. An output that failed to open is not closed.
int write_whole(const char* name, output_kind kind, const char* text)
{
    output_file out;
    if (output_open(&out, name, kind, ".txt") != 0)
        return -1;
    output_write(&out, std::string(text));
    return output_close(&out);
}

TEST_F(OutputFile, ReplaceWritesTheWholeFileAndKeepsItsPermissions)
{
    ASSERT_EQ(write_whole("page.pdf", OUTPUT_REPLACE, "first"), 0);
    EXPECT_EQ(contents("page.pdf"), "first");
    // The mode is changed between the two writes, so the second one has to carry it over to the
    // new contents.
    chmod("page.pdf", 0640);
    ASSERT_EQ(write_whole("page.pdf", OUTPUT_REPLACE, "second, longer"), 0);
    EXPECT_EQ(contents("page.pdf"), "second, longer");
    struct stat status;
    ASSERT_EQ(stat("page.pdf", &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u);
    EXPECT_EQ(listing(), "page.pdf\n") << "the new file beside it stayed";
}

TEST_F(OutputFile, AGivenUpOutputLeavesTheEarlierFile)
{
    write_file("page.pdf", "earlier");
    write_file("pages.ps", "earlier");
    for (const output_kind kind : {OUTPUT_REPLACE, OUTPUT_EXTEND}) {
        const char* name = kind == OUTPUT_REPLACE ? "page.pdf" : "pages.ps";
        output_file out;
        ASSERT_EQ(output_open(&out, name, kind, nullptr), 0);
        output_write(&out, std::string("half a page"));
        output_abandon(&out);
        EXPECT_EQ(contents(name), "earlier") << name;
    }
    // This name did not exist before, so giving the output up must remove it, where the loop above
    // expected the old text back.
    output_file out;
    ASSERT_EQ(output_open(&out, "new.ps", OUTPUT_EXTEND, nullptr), 0);
    output_write(&out, std::string("half a page"));
    output_abandon(&out);
    EXPECT_EQ(listing(), "page.pdf\npages.ps\n") << "a new file given up stays";
}

TEST_F(OutputFile, ExtendAddsToTheEndAndTellsTheSize)
{
    output_file out;
    ASSERT_EQ(output_open(&out, "pages.ps", OUTPUT_EXTEND, nullptr), 0);
    EXPECT_TRUE(out.created);
    EXPECT_EQ(out.size, 0u);
    output_write(&out, std::string("one"));
    ASSERT_EQ(output_close(&out), 0);
    ASSERT_EQ(output_open(&out, "pages.ps", OUTPUT_EXTEND, nullptr), 0);
    EXPECT_FALSE(out.created);
    // The size is the length before this output writes anything: 3, from "one".
    EXPECT_EQ(out.size, 3u);
    output_write(&out, std::string("two"));
    ASSERT_EQ(output_close(&out), 0);
    EXPECT_EQ(contents("pages.ps"), "onetwo");
}

TEST_F(OutputFile, NumberedTakesTheFirstFreeNumber)
{
    write_file("day-001.txt", "");
    // A link to nothing still occupies its name, so number 2 counts as taken and the first free
    // one is 3.
    ASSERT_EQ(symlink("nowhere", "day-002.txt"), 0);
    output_file out;
    ASSERT_EQ(output_open(&out, "day", OUTPUT_NUMBERED, ".txt"), 0);
    EXPECT_EQ(out.name, "day-003.txt");
    ASSERT_EQ(output_close(&out), 0);
    EXPECT_EQ(contents("day-001.txt"), "");
}

TEST_F(OutputFile, NoRegularFileIsRefusedAndCounted)
{
    write_file("target", "target text");
    ASSERT_EQ(symlink("target", "link"), 0);
    ASSERT_EQ(symlink("missing", "dangling"), 0);
    ASSERT_EQ(mkfifo("fifo", 0666), 0);
    ASSERT_EQ(mkdir("folder", 0777), 0);
    for (const output_kind kind : {OUTPUT_REPLACE, OUTPUT_EXTEND}) {
        for (const char* name : {"link", "dangling", "fifo", "folder", "missing/file"}) {
            // Read anew before each attempt, because the count runs on: the ten refusals here add
            // one each.
            const int failures = output_failure_count();
            EXPECT_EQ(write_whole(name, kind, "text"), -1) << name << " kind " << kind;
            EXPECT_EQ(output_failure_count(), failures + 1) << name;
        }
    }
    // Writing through "link" would have changed the target, and writing through "dangling" would
    // have created "missing"; the text and the listing rule out both.
    EXPECT_EQ(contents("target"), "target text");
    EXPECT_EQ(listing(), "dangling\nfifo\nfolder\nlink\ntarget\n");
}

TEST_F(OutputFile, RemoveTakesAFileOrALinkOnly)
{
    write_file("target", "target text");
    ASSERT_EQ(symlink("target", "link"), 0);
    ASSERT_EQ(mkfifo("fifo", 0666), 0);
    write_file("file", "");
    for (const char* name : {"link", "fifo", "file", "missing"})
        output_remove(name);
    // The link goes but the file it points to stays, the fifo is left alone, and a missing name
    // changes nothing.
    EXPECT_EQ(listing(), "fifo\ntarget\n");
}

}  // namespace
