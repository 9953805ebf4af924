// The option pass: settings, messages, and which arguments it takes as values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/command_line.h"
#include "io/options.h"

namespace {

// Runs the option pass over sample command lines and checks its messages, the settings it leaves,
// the arguments it takes as values and the start actions it asks for. run_option_pass resets the
// settings, builds an argv, calls read_options and returns an option_run. The settings stay in
// globals such as smooth_count and mono, so a test reads them after the pass and before another
// run resets them. Each test ends with options_reset, so that no setting carries over into later
// tests.
struct option_case {
    std::vector<std::string> arguments;  // after the program's name
    std::string printed;                 // standard output of the pass
    std::int16_t smooth;                 // smooth_count afterwards
    std::int16_t decimate;               // decimate_step afterwards
    std::int16_t monochrome;             // mono afterwards
    std::vector<int> consumed;           // argument numbers taken as values
    std::int16_t gap = 0;                // gap_epochs afterwards
};

// What the pass returns, prints and leaves in its arguments; the settings are not copied here,
// because they outlive the call in globals.
struct option_run {
    std::string printed;
    std::vector<bool> consumed;
    start_actions actions;
    std::vector<std::string> arguments_after;
};

// Returns with the options still set, so the caller can compare the globals and then has to reset
// them. Argument numbers count from the program's name at 0: in {"-s", "5"} the value 5 is
// argument 2.
option_run run_option_pass(const std::vector<std::string>& arguments)
{
    options_reset();
    std::vector<std::string> storage{"drovik"};
    storage.insert(storage.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // The pointers are taken once storage is complete, since a later push_back or insert could
    // move the strings and leave them dangling. They are writable because the pass upper-cases
    // options in place.
    for (std::string& argument : storage)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    option_run run;
    testing::internal::CaptureStdout();
    run.actions = read_options(static_cast<int>(storage.size()), argv.data(), run.consumed);
    run.printed = testing::internal::GetCapturedStdout();
    run.arguments_after.assign(storage.begin() + 1, storage.end());
    return run;
}

// The settings are those left after the whole line: -S 4 -S 2 prints two messages, consumes
// arguments 2 and 4 and leaves smooth_count at 2. A refused value is still consumed, so in -S
// -MONO the second word does not act as an option and mono stays 0. Where a row leaves out the
// last field, gap_epochs must be 0.
const option_case option_cases[] = {
    {{"-s", "5"}, "Smoothing: Averaging every 5 points\n", 5, 1, 0, {2}},
    {{"-foo"}, "Unknown flag -FOO found\n", 1, 1, 0, {}},
    {{"-S", "0"}, "-S value of 0 is bad, value unchanged\n", 1, 1, 0, {2}},
    {{"-S", "abc"}, "-S value of 0 is bad, value unchanged\n", 1, 1, 0, {2}},
    {{"-S", "-3"}, "-S value of -3 is bad, value unchanged\n", 1, 1, 0, {2}},
    {{"-S", "12abc"}, "Smoothing: Averaging every 12 points\n", 12, 1, 0, {2}},
    {{"-S", "  +7"}, "Smoothing: Averaging every 7 points\n", 7, 1, 0, {2}},
    {{"-S", "4", "-S", "2"},
     "Smoothing: Averaging every 4 points\nSmoothing: Averaging every 2 points\n", 2, 1, 0, {2, 4}},
    {{"-S", "-MONO"}, "-S value of 0 is bad, value unchanged\n", 1, 1, 0, {2}},
    {{"-d", "3"}, "Decimating: Taking every 3 points\n", 1, 3, 0, {2}},
    {{"-D", "x"}, "-D value of 0 is bad, value unchanged\n", 1, 1, 0, {2}},
    // A value that does not fit a 16-bit setting is bad, shown as typed, never wrapped.
    {{"-S", "32767"}, "Smoothing: Averaging every 32767 points\n", 32767, 1, 0, {2}},
    {{"-S", "65541"}, "-S value of 65541 is bad, value unchanged\n", 1, 1, 0, {2}},
    {{"-D", "-99999999999999999999"}, "-D value of -99999999999999999999 is bad, value unchanged\n",
     1, 1, 0, {2}},
    // An option with no value after it reads as no digits, and nothing past the arguments.
    {{"-S"}, "-S value of 0 is bad, value unchanged\n", 1, 1, 0, {}},
    {{"a.cmp", "-MONO", "b.cmp"}, "", 1, 1, 1, {}},
    {{"-mono", "-s", "2", "file", "-x.cmp"},
     "Smoothing: Averaging every 2 points\nUnknown flag -X.CMP found\n", 2, 1, 1, {3}},
    // -GAP takes its value silently; a bad one is reported like -S and leaves it off.
    {{"-gap", "120"}, "", 1, 1, 0, {2}, 120},
    {{"-GAP", "0"}, "-GAP value of 0 is bad, value unchanged\n", 1, 1, 0, {2}},
    {{"-GAP", "-4"}, "-GAP value of -4 is bad, value unchanged\n", 1, 1, 0, {2}},
    {{"-GAP", "x.cmp"}, "-GAP value of 0 is bad, value unchanged\n", 1, 1, 0, {2}},
    {{"-GAP", "40000"}, "-GAP value of 40000 is bad, value unchanged\n", 1, 1, 0, {2}},
    {{"-GAP", "8", "-GAP", "0"}, "-GAP value of 0 is bad, value unchanged\n", 1, 1, 0, {2, 4}, 8},
    {{"a.cmp", "-GAP"}, "-GAP value of 0 is bad, value unchanged\n", 1, 1, 0, {}},
};

}  // namespace

TEST(OptionPass, SettingsMessagesAndConsumedValues)
{
    for (const option_case& expected : option_cases) {
        const option_run run = run_option_pass(expected.arguments);
        const std::string what = testing::PrintToString(expected.arguments);
        EXPECT_EQ(run.printed, expected.printed) << what;
        EXPECT_EQ(smooth_count, expected.smooth) << what;
        EXPECT_EQ(decimate_step, expected.decimate) << what;
        EXPECT_EQ(mono, expected.monochrome) << what;
        EXPECT_EQ(gap_epochs, expected.gap) << what;
        // The pass marks values in a vector of flags; as a list of numbers it can be compared with
        // the row whatever the vector's length. For -mono -s 2 file -x.cmp the flag at index 3 is
        // set, giving {3}.
        std::vector<int> consumed;
        for (std::size_t i = 0; i < run.consumed.size(); ++i)
            if (run.consumed[i])
                consumed.push_back(static_cast<int>(i));
        EXPECT_EQ(consumed, expected.consumed) << what;
    }
    options_reset();
}

TEST(OptionPass, SwitchesAndStartActions)
{
    const option_run run =
        run_option_pass({"-all", "-Quit", "-PRINT", "-dump", "-nosquare", "-NOMARK", "-ytogether"});
    EXPECT_EQ(run.printed, "");
    EXPECT_TRUE(run.actions.show_all);
    EXPECT_TRUE(run.actions.quit);
    EXPECT_TRUE(run.actions.print_screen);
    EXPECT_TRUE(run.actions.dump);
    // These globals have to be checked before the next run_option_pass, which resets them.
    EXPECT_EQ(show_squares, 0);
    EXPECT_EQ(show_marks, 0);
    EXPECT_EQ(y_together, 1);
    // Options are upper-cased in place from their second character; values stay as typed.
    const option_run values = run_option_pass({"-s", "5x", "-é-x"});
    // The é stays as it is while the x after it becomes X, so a character outside ASCII does not
    // stop the upper-casing.
    EXPECT_EQ(values.arguments_after, (std::vector<std::string>{"-S", "5x", "-é-X"}));
    options_reset();
}

TEST(OptionPass, HelpAndVersionInAnyCaseAndWithTwoDashes)
{
    // The pass itself prints nothing for these spellings; it reports the request through the
    // returned actions.
    for (const char* help : {"-HELP", "-help", "--help", "--Help"}) {
        const option_run run = run_option_pass({help, "a.cmp"});
        EXPECT_EQ(run.printed, "") << help;
        EXPECT_TRUE(run.actions.help) << help;
        EXPECT_FALSE(run.actions.version) << help;
    }
    for (const char* version : {"-VERSION", "-version", "--version"}) {
        const option_run run = run_option_pass({version});
        EXPECT_EQ(run.printed, "") << version;
        EXPECT_TRUE(run.actions.version) << version;
        EXPECT_FALSE(run.actions.help) << version;
    }
    // Only these spellings: a longer dash run, a shortening or a longer word is an unknown flag.
    EXPECT_EQ(run_option_pass({"---help", "-H", "-VERS", "-VERSIONX", "-HELPX"}).printed,
              "Unknown flag ---HELP found\nUnknown flag -H found\nUnknown flag -VERS found\n"
              "Unknown flag -VERSIONX found\nUnknown flag -HELPX found\n");
    options_reset();
}

TEST(OptionPass, FlagListIsAnOption)
{
    EXPECT_FALSE(run_option_pass({"a.cmp"}).actions.flag_list);
    const option_run run = run_option_pass({"-FlagList", "a.cmp"});
    EXPECT_EQ(run.printed, "");
    EXPECT_TRUE(run.actions.flag_list);
    options_reset();
}
