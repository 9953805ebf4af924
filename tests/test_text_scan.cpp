// Lines, tokens, number conversions and the labelled allocation of the reader.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "io/labelled_alloc.h"
#include "io/number_scan.h"
#include "io/text_scan.h"

namespace {

// A real file stream (not a memory one) holding text, positioned at its start.
std::FILE* stream_holding(const std::string& text)
{
    // tmpfile opens in binary mode, so carriage returns and line feeds reach the reader as
    // written. The file vanishes when the caller closes the stream.
    std::FILE* stream = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), stream);
    // A stream that was written needs a repositioning before it may be read; this also moves it
    // back to the first byte.
    std::rewind(stream);
    return stream;
}

struct read_result {
    std::string line;
    bool at_end;  // the stream's end-of-file state after the call
};

// Makes a fixed number of calls, not reading until the end, so a case can also check what a call
// past the last line gives.
std::vector<read_result> read_lines(std::FILE* stream, int calls, std::int16_t capacity)
{
    std::vector<read_result> results;
    // One byte more than the reader is told of; the '#' in it shows whether a call wrote past its
    // capacity.
    std::vector<char> line(capacity + 1, '#');
    for (int i = 0; i < calls; ++i) {
        const std::int16_t stored = io_read_line(stream, line.data(), capacity);
        EXPECT_EQ(line[capacity], '#') << "written past the buffer";
        // The returned count must leave out the terminator and agree with the stored text. Text
        // with a 0 byte inside would break this check.
        EXPECT_EQ(std::size_t(stored), std::strlen(line.data()));
        // The end-of-file state is taken right after the call, before the next one can change it.
        results.push_back({line.data(), std::feof(stream) != 0});
    }
    return results;
}

// Exactly fills a line: 999 characters and the terminator make up the capacity of 1000. With 998,
// a carriage return is the last character that still fits.
const std::string a999(999, 'a');
const std::string a998(998, 'a');

struct line_case {
    std::string text;
    std::vector<read_result> expected;  // one entry per call
};

// A carriage return is dropped only directly before a line feed, so "\r\r\n" leaves one. That
// holds at the limit too: after 999 letters "\r\n" is swallowed and makes no empty line, while
// "\rx" gives the carriage return back to the next line. A last line without a line feed reports
// the end at once, but a full line of 999 does not: the end shows with the empty line after it.
const line_case line_cases[] = {
    {"abc\ndef", {{"abc", false}, {"def", true}, {"", true}}},
    {"\n", {{"", false}, {"", true}}},
    {"", {{"", true}}},
    {a999 + "\nb\n", {{a999, false}, {"b", false}, {"", true}}},
    {a999 + "a\n", {{a999, false}, {"a", false}, {"", true}}},
    {a999 + "\r\nb", {{a999, false}, {"b", true}}},
    {a999, {{a999, false}, {"", true}}},
    {"ab\r\ncd\r\n", {{"ab", false}, {"cd", false}, {"", true}}},
    {"a\rb\n\r\r\n", {{"a\rb", false}, {"\r", false}, {"", true}}},
    {"ab\r", {{"ab\r", true}}},
    {a998 + "\r\nx", {{a998, false}, {"x", true}}},
    {a998 + "\rx\n", {{a998 + "\r", false}, {"x", false}}},
    {a999 + "\rx\n", {{a999, false}, {"\rx", false}, {"", true}}},
    {"a\tb \n", {{"a\tb ", false}}},
};

TEST(ReadLine, SplitsLinesAndKeepsEndOfFileState)
{
    for (const line_case& c : line_cases) {
        std::FILE* stream = stream_holding(c.text);
        const auto results = read_lines(stream, int(c.expected.size()), io_line_capacity);
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(results[i].line, c.expected[i].line) << "call " << i << " of " << c.text.size() << " bytes";
            EXPECT_EQ(results[i].at_end, c.expected[i].at_end) << "call " << i << " of " << c.text.size() << " bytes";
        }
        std::fclose(stream);
    }
}

TEST(ReadLine, LookAheadAcrossTheStreamBuffer)
{
    // The carriage return after a full line is the buffer's last byte, so the
    // look-ahead has to push back over a refill.
    std::FILE* stream = stream_holding(a999 + "\rx\nend\n");
    // 999 letters and the carriage return fill this array exactly, so x arrives with the next
    // refill. The stream keeps using the array, which must therefore outlive it until fclose.
    char buffer[1000];
    std::setvbuf(stream, buffer, _IOFBF, sizeof buffer);
    const auto results = read_lines(stream, 3, io_line_capacity);
    EXPECT_EQ(results[0].line, a999);
    EXPECT_EQ(results[1].line, "\rx");
    EXPECT_EQ(results[2].line, "end");
    std::fclose(stream);
}

TEST(ReadLine, SmallBufferSplitsLongLines)
{
    std::FILE* stream = stream_holding("abcdefg\n");
    // A capacity of 4 holds three characters and the terminator, so the seven letters come as 3, 3
    // and 1. The last piece ends at its line feed, so the end of the file is not reached yet.
    const auto results = read_lines(stream, 3, 4);
    EXPECT_EQ(results[0].line, "abc");
    EXPECT_EQ(results[1].line, "def");
    EXPECT_EQ(results[2].line, "g");
    EXPECT_FALSE(results[2].at_end);
    std::fclose(stream);
}

// Both results start from before; dropped is not made from stripped.
struct edit_case {
    const char* before;
    const char* stripped;  // after io_strip_blanks
    const char* dropped;   // after io_drop_word
};

// Only spaces count as blanks for stripping: a leading tab stays and is part of the word that is
// dropped. A line feed ends a word but is kept. With leading spaces the first word is empty, so
// dropping it removes just those spaces.
const edit_case edit_cases[] = {
    {"SVS  12:x 5:y", "SVS  12:x 5:y", "12:x 5:y"},
    {"  ab c", "ab c", "ab c"},
    {"   ", "", ""},
    {"", "", ""},
    {"word", "word", ""},
    {"\tx y", "\tx y", "y"},
    {"a\nb c", "a\nb c", "\nb c"},
};

TEST(LineEdits, StripBlanksAndDropWord)
{
    for (const edit_case& c : edit_cases) {
        char line[40];
        std::strcpy(line, c.before);
        io_strip_blanks(line);
        EXPECT_STREQ(line, c.stripped) << "'" << c.before << "'";
        // Both edits work in place, so the line is copied afresh before the second.
        std::strcpy(line, c.before);
        io_drop_word(line);
        EXPECT_STREQ(line, c.dropped) << "'" << c.before << "'";
    }
}

TEST(Tokens, WalkALine)
{
    const char line[] = "12 7  x";
    char token[io_token_capacity];
    // The offsets in this line are 0 for 12, 3 for 7, 6 for x and 7 for the terminator. A token
    // call stops at the blank and does not step over it, so io_skip_blanks has to run between two
    // tokens or the caller stays in place.
    std::int16_t position = 0;
    io_next_token(line, &position, token, io_token_capacity);
    EXPECT_STREQ(token, "12");
    EXPECT_EQ(position, 2);
    io_next_token(line, &position, token, io_token_capacity);
    EXPECT_STREQ(token, "") << "a position on a blank gives an empty token";
    EXPECT_EQ(position, 2);
    io_skip_blanks(line, &position);
    EXPECT_EQ(position, 3);
    io_next_token(line, &position, token, io_token_capacity);
    EXPECT_STREQ(token, "7");
    EXPECT_EQ(position, 4);
    io_skip_blanks(line, &position);
    io_next_token(line, &position, token, io_token_capacity);
    EXPECT_STREQ(token, "x");
    io_skip_blanks(line, &position);
    io_next_token(line, &position, token, io_token_capacity);
    EXPECT_STREQ(token, "");
    EXPECT_EQ(position, 7) << "the end of the line stops both";
}

TEST(Tokens, LongTokenIsCutAndPassedWhole)
{
    const std::string line = std::string(130, 'A') + " 5";
    // Four spare bytes hold the '#' marks that show a write beyond the capacity.
    char token[io_token_capacity + 4];
    std::memset(token, '#', sizeof token);
    std::int16_t position = 0;
    io_next_token(line.c_str(), &position, token, io_token_capacity);
    EXPECT_EQ(std::string(token), std::string(119, 'A'));
    EXPECT_EQ(token[io_token_capacity], '#') << "written past the buffer";
    // The position passes all 130 letters although 119 were stored. Otherwise the cut-off rest
    // would be read as the next token in place of 5.
    EXPECT_EQ(position, 130);
    io_skip_blanks(line.c_str(), &position);
    io_next_token(line.c_str(), &position, token, io_token_capacity);
    EXPECT_STREQ(token, "5");
}

TEST(DigitValue, CodeMinusZero)
{
    // A colon is 58 - 48 = 10, and 0xC8 must give 152, so the character is read as unsigned. The
    // blank is the exception: it gives 0 and not 32 - 48 = -16.
    const std::pair<char, int> cases[] = {
        {'7', 7}, {'0', 0}, {' ', 0}, {':', 10}, {'a', 49}, {'\0', -48}, {'\xC8', 200 - 48},
    };
    for (const auto& [character, value] : cases)
        EXPECT_EQ(io_digit_value(character), value) << int(character);
}

TEST(Letters, OnlyAsciiLetters)
{
    // Covers all 256 codes; those from 128 on are negative where char is signed and must not count
    // as letters.
    for (int code = 0; code < 256; ++code) {
        const bool letter = (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z');
        EXPECT_EQ(io_is_letter(static_cast<char>(code)), letter) << code;
    }
}

TEST(IntegerValue, StandardConversionThatSaturates)
{
    // Results stop at the 16-bit limits. -4294967297 is one beyond -2^32 and would become -1 if
    // cut to 32 bits, so it proves that the value saturates and does not wrap. A blank after the
    // sign ends the number, so "- 5" is 0.
    const std::pair<const char*, int> cases[] = {
        {"12", 12},         {"  -7x", -7},     {"\t5 1 2", 5},     {"+3", 3},
        {"", 0},            {"END", 0},        {"- 5", 0},         {"32767", 32767},
        {"32768", 32767},   {"-32768", -32768}, {"-32769", -32768}, {"99999999999999999999", 32767},
        {"-4294967297", -32768},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(io_integer_value(text), value) << "'" << text << "'";
}

TEST(DecimalValue, DecimalPrefixOnly)
{
    const double infinity = std::numeric_limits<double>::infinity();
    // An exponent without digits is ignored, so "1e-" is 1. Hex, inf and nan, which strtod
    // accepts, give 0 here: "0x1A" stops after its first 0. Too large a value gives infinity with
    // its sign, too small a one gives 0.
    const std::pair<const char*, double> cases[] = {
        {"12.5", 12.5},    {"2.5e1", 25.0},    {"1.5E+2x", 150.0}, {"1e", 1.0},
        {"1e-", 1.0},      {"-.5", -0.5},      {"5.", 5.0},        {".", 0.0},
        {"-", 0.0},        {"*", 0.0},         {"-*3", 0.0},       {"", 0.0},
        {"0x1A", 0.0},     {"inf", 0.0},       {"nan", 0.0},       {"+2", 2.0},
        {"1-2", 1.0},      {"0.1", 0.1},       {"1e400", infinity}, {"-1e400", -infinity},
        {"1e-400", 0.0},   {"21268184.495", 21268184.495},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(io_decimal_value(text), value) << "'" << text << "'";
}

TEST(LabelledAlloc, ZeroFilledUpToTheLimit)
{
    // 16383 * 4 is 65532 bytes, while the 16384 * 4 = 65536 of the next test is refused.
    auto* block = static_cast<unsigned char*>(labelled_calloc(16383, 4, "largest"));
    // ASSERT stops at the first nonzero byte, where EXPECT could report tens of thousands.
    for (int i = 0; i < 16383 * 4; ++i)
        ASSERT_EQ(block[i], 0);
    labelled_free(block);
    labelled_free(nullptr);
}

// GoogleTest runs suites whose names end in DeathTest first. EXPECT_EXIT runs the call in a child
// process and matches its exit code and error output, so the test itself goes on. In the second
// call, with a 64-bit size_t, the count is 2^63 + 1 and twice that wraps to 2, far below the
// limit.
TEST(LabelledAllocDeathTest, RefusesBlocksAboveTheLimit)
{
    EXPECT_EXIT(labelled_calloc(16384, 4, "trace x values"), testing::ExitedWithCode(255),
                "calloc failed!\ntrace x values\n");
    // A count whose product with the size wraps around must not slip through.
    EXPECT_EXIT(labelled_calloc(std::numeric_limits<std::size_t>::max() / 2 + 2, 2, "wrapped"),
                testing::ExitedWithCode(255), "calloc failed!\nwrapped\n");
}

}  // namespace

namespace {

// Decimal texts of every shape the data holds, and many it might: the value
// must be the C library's correctly rounded one.
TEST(DecimalValue, AgreesWithTheLibraryConversion)
{
    // Hard cases for rounding: 9007199254740993 is 2^53 + 1, halfway between two doubles, and goes
    // to the even one, 9007199254740992. Others lie at the ends of the double range or have more
    // digits than a double holds.
    std::vector<std::string> texts = {
        "9007199254740993", "9007199254740992.5", "123456789012345678901234567890", "0.000000000000000000000001",
        "1e22", "1e23", "4.9e-324", "2.2250738585072011e-308", "1.7976931348623157e308", "00000000000000000000012.5",
        "-0", "-0.0e5", "0.1e-22", "12345678901234567e5", "999999999999999999999",
    };
    // A fixed seed gives the same texts on each run, so a failure can be repeated.
    unsigned seed = 12345;
    // Advances the seed, where unsigned overflow simply wraps, and returns 15 of its upper bits, 0
    // to 32767.
    const auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7fff; };
    for (int i = 0; i < 20000; ++i) {
        std::string text = next() % 4 == 0 ? "-" : "";
        // 0 to 19 digits, and the fraction likewise, so texts without a digit such as "-" or "."
        // occur too; both conversions must then give a positive 0.
        const int integer_digits = int(next() % 20);
        for (int d = 0; d < integer_digits; ++d)
            text += char('0' + next() % 10);
        if (next() % 2 == 0) {
            text += '.';
            const int fraction_digits = int(next() % 20);
            for (int d = 0; d < fraction_digits; ++d)
                text += char('0' + next() % 10);
        }
        if (next() % 3 == 0) {
            text += 'e';
            // Exponents run from -40 to 39. The cast comes before the subtraction, since an
            // unsigned result below 0 would wrap to a huge number.
            text += std::to_string(int(next() % 80) - 40);
        }
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        // strtod can serve as the reference because these texts contain no hex, inf or nan, where
        // the two conversions differ.
        const double expected = std::strtod(text.c_str(), nullptr);
        const double value = io_decimal_value(text.c_str());
        // Compared separately, since -0.0 == 0.0 and the next check alone would miss a lost sign.
        EXPECT_EQ(std::signbit(value), std::signbit(expected)) << text;
        EXPECT_EQ(value, expected) << text;
    }
}

}  // namespace
