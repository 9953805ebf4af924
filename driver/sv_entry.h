// The SV typed by name or number: a digit from 1 to 9 or a system letter
// (G R E C J S I) opens an entry, further digits extend it, Enter picks the
// SV in the first panel. While it is open the status line shows what is typed.
//
//   22 Enter    SV 22 in the first panel: G22 (a COMPACT file's SV n is Gnn),
//               or in a file without it the first SV numbered 22 of any system
//   G05 Enter   the trace named G05 (G5 reads alike)
//   Esc         cancels; so does Backspace once nothing is left to remove
//
// Enter with no entry open does nothing, so a line end among piped keys is
// harmless. 0 opens no entry: it is a digit only inside one.
#pragma once

#include <cstdint>

#include "io/plot.h"

// Room of an entry: a system letter and three digits, or four digits.
constexpr int sv_entry_capacity = 4;

// What is typed so far.
struct sv_entry {
    bool open;                            // an entry was begun and is neither picked nor cancelled
    char typed[sv_entry_capacity + 1];    // the characters typed, upper case, zero-ended
    std::int16_t length;                  // characters in typed, 0 to sv_entry_capacity
};

// What a key did to the entry.
enum sv_entry_result {
    SV_ENTRY_NOT_TAKEN = 0,  // the key is no part of an entry; an open entry is closed and the key acts as itself
    SV_ENTRY_CHANGED = 1,    // the entry took the key: the status line shows it again
    SV_ENTRY_CANCELLED = 2,  // the entry was closed without a choice
    SV_ENTRY_PICKED = 3,     // Enter on a typed entry: the entry is closed, typed holds the SV to pick
    SV_ENTRY_NOTHING = 4,    // Enter with no entry open: nothing happens
};

// Hands one plain key (0 to 255) to the entry.
sv_entry_result sv_entry_key(sv_entry* entry, int key);

// The status line while the entry is open, into text of capacity characters.
void sv_entry_status(const sv_entry* entry, char* text, int capacity);

// The index of the plot's first trace that the typed entry names, or -1 when
// the plot has none.
std::int16_t sv_entry_find(const plot* searched, const char* typed);
