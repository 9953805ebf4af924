#include "driver/sv_entry.h"

#include <cstdio>
#include <cstring>

#include "driver/select.h"

namespace {

// The letters of the satellite systems that names begin with.
bool is_system_letter(int key)
{
    return key != 0 && std::strchr("GRECJSI", key) != nullptr;
}

bool is_digit(int key)
{
    return key >= '0' && key <= '9';
}

int upper_case(int key)
{
    return key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key;
}

void start_entry(sv_entry* entry, int first)
{
    entry->open = true;
    entry->typed[0] = static_cast<char>(first);
    entry->typed[1] = '\0';
    entry->length = 1;
}

void close_entry(sv_entry* entry)
{
    entry->open = false;
    entry->typed[0] = '\0';
    entry->length = 0;
}

// A name split into its letter (0 for none) and the value of its digits;
// false when it is not a letter or nothing followed by one to four digits.
bool split_name(const char* name, char* letter, int* number)
{
    *letter = 0;
    if (*name != '\0' && !is_digit(static_cast<unsigned char>(*name)))
        *letter = static_cast<char>(upper_case(static_cast<unsigned char>(*name++)));
    int digits = 0;
    *number = 0;
    for (; is_digit(static_cast<unsigned char>(*name)) && digits < 4; ++name, ++digits)
        *number = *number * 10 + (*name - '0');
    return digits > 0 && *name == '\0';
}

// The index of the first trace named by the letter and the number, or -1.
std::int16_t first_named(const plot* searched, char letter, int number)
{
    for (std::int16_t i = 0; i < searched->trace_count; ++i) {
        // A COMPACT file names no SV: its SV n reads as Gnn.
        sv_follow_name name;
        plt_follow_name(searched, searched->traces[i], &name);
        char trace_letter = 0;
        int trace_number = 0;
        if (split_name(name.text, &trace_letter, &trace_number) && trace_letter == letter && trace_number == number)
            return i;
    }
    return -1;
}

}  // namespace

sv_entry_result sv_entry_key(sv_entry* entry, int key)
{
    key = upper_case(key);
    const bool enter = key == '\r' || key == '\n';
    if (!entry->open) {
        if (enter)
            return SV_ENTRY_NOTHING;
        if ((is_digit(key) && key != '0') || is_system_letter(key)) {
            start_entry(entry, key);
            return SV_ENTRY_CHANGED;
        }
        return SV_ENTRY_NOT_TAKEN;
    }
    if (is_digit(key)) {
        // Digits beyond the room are dropped: no SV name is that long.
        if (entry->length < sv_entry_capacity) {
            entry->typed[entry->length++] = static_cast<char>(key);
            entry->typed[entry->length] = '\0';
        }
        return SV_ENTRY_CHANGED;
    }
    if (is_system_letter(key)) {
        start_entry(entry, key);
        return SV_ENTRY_CHANGED;
    }
    // Backspace comes as 8 from the window and often as 127 from a terminal.
    if ((key == 8 || key == 127) && entry->length > 0) {
        entry->typed[--entry->length] = '\0';
        return SV_ENTRY_CHANGED;
    }
    // A pick keeps what was typed for the caller to look up.
    if (enter) {
        entry->open = false;
        return entry->length > 0 ? SV_ENTRY_PICKED : SV_ENTRY_CANCELLED;
    }
    close_entry(entry);
    if (key == 27 || key == 8 || key == 127)
        return SV_ENTRY_CANCELLED;
    return SV_ENTRY_NOT_TAKEN;
}

void sv_entry_status(const sv_entry* entry, char* text, int capacity)
{
    std::snprintf(text, capacity, "SV: %s_   (Enter shows it, Esc cancels)", entry->typed);
}

std::int16_t sv_entry_find(const plot* searched, const char* typed)
{
    char letter = 0;
    int number = 0;
    if (!split_name(typed, &letter, &number))
        return -1;
    // Digits alone name the GPS SV of that number, as a COMPACT file's SV n
    // is Gnn; a file without it gives its first SV of that number in any system.
    const std::int16_t named = first_named(searched, letter != 0 ? letter : 'G', number);
    if (named >= 0 || letter != 0)
        return named;
    for (std::int16_t i = 0; i < searched->trace_count; ++i)
        if (searched->traces[i].sv == number)
            return i;
    return -1;
}
