#include "driver/command_line.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include <strings.h>

#include "io/options.h"
#include "hardcopy/postscript.h"
#include "platform/graphics.h"

namespace {

// A -S or -D value read as a decimal integer: leading white space, an
// optional sign, then digits up to the first other character; no digits
// read as 0. The digits are kept as written so that a value too large for a
// setting is reported as the user typed it, never wrapped.
struct decimal_value {
    bool fits;           // the value fits a 16-bit signed setting
    std::int16_t value;  // the value when it fits
    std::string text;    // the value as read, for the message
};

decimal_value read_decimal(const char* argument)
{
    const char* c = argument;
    while (*c == ' ' || (*c >= '\t' && *c <= '\r'))
        ++c;
    bool negative = false;
    if (*c == '+' || *c == '-')
        negative = *c++ == '-';
    while (*c == '0')
        ++c;
    std::string digits;
    while (*c >= '0' && *c <= '9')
        digits += *c++;
    if (digits.empty())
        return {true, 0, "0"};
    const std::string text = (negative ? "-" : "") + digits;
    if (digits.size() > 5)
        return {false, 0, text};
    const long magnitude = std::stol(digits);
    const long value = negative ? -magnitude : magnitude;
    if (value < INT16_MIN || value > INT16_MAX)
        return {false, 0, text};
    return {true, static_cast<std::int16_t>(value), text};
}

// Sets a counting option from its value argument (null when the option was
// the last argument, which reads as no digits: 0, a bad value). A good value
// is reported only when there is a good_format.
void set_count(std::int16_t& setting, const char* argument, const char* good_format,
               const char* bad_format)
{
    const decimal_value read = read_decimal(argument != nullptr ? argument : "");
    if (read.fits && read.value > 0) {
        setting = read.value;
        if (good_format != nullptr)
            std::printf(good_format, read.value);
    } else {
        std::printf(bad_format, read.text.c_str());
    }
}

// The value argument after option i, marked as taken so that the file pass
// skips it; null when the option is the last argument.
const char* take_value(int argc, char** argv, int i, std::vector<bool>& consumed)
{
    if (i + 1 >= argc)
        return nullptr;
    consumed[i + 1] = true;
    return argv[i + 1];
}

// Sets the screen's size from "WxH" (from 320x240 to 4096x4096) or "WINDOW"
// in any case; anything else is reported and changes nothing.
void set_screen(const char* argument)
{
    const char* value = argument != nullptr ? argument : "";
    if (strcasecmp(value, "WINDOW") == 0) {
        screen_follows_window = 1;
        return;
    }
    int columns = 0, rows = 0, length = 0;
    const bool read = std::sscanf(value, "%4d%*[xX]%4d%n", &columns, &rows, &length) == 2 &&
                      value[length] == '\0' && value[0] >= '0' && value[0] <= '9';
    if (read && columns >= screen_min_width && columns <= screen_max_side && rows >= screen_min_height &&
        rows <= screen_max_side) {
        screen_columns = static_cast<std::int16_t>(columns);
        screen_rows = static_cast<std::int16_t>(rows);
        screen_follows_window = 0;
    } else {
        std::printf("-SCREEN value of %s is bad, value unchanged\n", value);
    }
}

// Sets an output's name from its value argument; a missing or empty one is
// reported and changes nothing.
void set_name(const char*& setting, const char* argument, const char* option)
{
    if (argument != nullptr && argument[0] != '\0')
        setting = argument;
    else
        std::printf("%s value of %s is bad, value unchanged\n", option, argument != nullptr ? argument : "");
}

void upper_case_from_second(char* argument)
{
    for (char* c = argument + 1; *c != '\0'; ++c)
        if (*c >= 'a' && *c <= 'z')
            *c = static_cast<char>(*c - 'a' + 'A');
}

}  // namespace

start_actions read_options(int argc, char** argv, std::vector<bool>& consumed)
{
    start_actions actions{};
    bool remove_ps = false;
    consumed.assign(argc > 0 ? argc : 0, false);
    for (int i = 1; i < argc; ++i) {
        char* argument = argv[i];
        if (consumed[i] || argument[0] != '-')
            continue;
        upper_case_from_second(argument);
        if (std::strcmp(argument, "-S") == 0 || std::strcmp(argument, "-D") == 0) {
            const char* value = take_value(argc, argv, i, consumed);
            if (argument[1] == 'S')
                set_count(smooth_count, value, "Smoothing: Averaging every %d points\n",
                          "-S value of %s is bad, value unchanged\n");
            else
                set_count(decimate_step, value, "Decimating: Taking every %d points\n",
                          "-D value of %s is bad, value unchanged\n");
        } else if (std::strcmp(argument, "-GAP") == 0) {
            set_count(gap_epochs, take_value(argc, argv, i, consumed), nullptr, "-GAP value of %s is bad, value unchanged\n");
        } else if (std::strcmp(argument, "-PDF") == 0 || std::strcmp(argument, "-SVG") == 0) {
            set_name(argument[1] == 'P' ? pdf_file_name : svg_prefix, take_value(argc, argv, i, consumed), argument);
        } else if (std::strcmp(argument, "-MONO") == 0) {
            mono = 1;
        } else if (std::strcmp(argument, "-ALL") == 0) {
            actions.show_all = true;
        } else if (std::strcmp(argument, "-QUIT") == 0) {
            actions.quit = true;
        } else if (std::strcmp(argument, "-PRINT") == 0) {
            actions.print_screen = true;
        } else if (std::strcmp(argument, "-NOSQUARE") == 0) {
            show_squares = 0;
        } else if (std::strcmp(argument, "-NOMARK") == 0) {
            show_marks = 0;
        } else if (std::strcmp(argument, "-YTOGETHER") == 0) {
            y_together = 1;
        } else if (std::strcmp(argument, "-XTOGETHER") == 0) {
            x_together = 1;
        } else if (std::strcmp(argument, "-TIME") == 0) {
            clock_time = 1;
        } else if (std::strcmp(argument, "-DUMP") == 0) {
            actions.dump = true;
        } else if (std::strcmp(argument, "-RMPS") == 0) {
            remove_ps = true;
        } else if (std::strcmp(argument, "-SCREEN") == 0) {
            set_screen(take_value(argc, argv, i, consumed));
        } else if (std::strcmp(argument, "-PS") == 0) {
            set_name(ps_file_name, take_value(argc, argv, i, consumed), "-PS");
        } else if (std::strcmp(argument, "-PNG") == 0) {
            set_name(print_prefix, take_value(argc, argv, i, consumed), "-PNG");
        } else if (std::strcmp(argument, "-STRICT") == 0) {
            actions.strict = true;
        } else if (std::strcmp(argument, "-HELP") == 0 ||
                   std::strcmp(argument, "--HELP") == 0) {  // --help, upper-cased
            actions.help = true;
        } else if (std::strcmp(argument, "-VERSION") == 0 ||
                   std::strcmp(argument, "--VERSION") == 0) {
            actions.version = true;
        } else if (std::strcmp(argument, "-BIG") == 0) {
            big_traces = 1;
        } else if (std::strcmp(argument, "-FLAGLIST") == 0) {
            actions.flag_list = true;
        } else if (std::strcmp(argument, "-KEY") == 0) {
            actions.colour_key = true;
        } else if (std::strcmp(argument, "-FIT") == 0) {
            actions.fit = true;
        } else if (std::strcmp(argument, "-T") == 0) {
            // Both values are taken, whatever they are; they are read once the
            // files have loaded, as the data's span decides whether they are good.
            actions.span = true;
            actions.span_from = take_value(argc, argv, i, consumed);
            actions.span_to = actions.span_from != nullptr ? take_value(argc, argv, i + 1, consumed) : nullptr;
        } else {
            std::printf("Unknown flag %s found\n", argument);
        }
    }
    if (remove_ps)
        ps_remove_dump_file();
    return actions;
}
