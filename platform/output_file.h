// Named outputs (PostScript pages, PNG prints, vector pages): every file the
// program writes goes through here, so that the same rules hold for all:
//   - only a regular file is written: a symbolic link of that name is never
//     followed, and a FIFO, a device or a directory is refused (opening never
//     waits on one);
//   - what a writer hands over between output_open and output_close goes in
//     whole: an extended file is locked against every other run writing it
//     from the open to the close, a replaced or numbered file is one no
//     other run writes;
//   - a write that fails (a full disk, a size limit) is taken back: the file
//     is as it was before the open, or gone when the open created it;
//   - the signals that end the program wait from the open to the close.
//
// Three kinds of output:
//   OUTPUT_EXTEND    the file grows by whole pieces (drovik.ps: pages added
//                    to the end); a missing file is created. size tells the
//                    writer whether the file is new or empty (then it writes
//                    the definitions first).
//   OUTPUT_REPLACE   the file is replaced as a whole (a document that is
//                    written again with each page): the text goes into a new
//                    file beside it, which takes the name only once it is
//                    complete, so a reader never sees half a document and a
//                    failed write leaves the earlier file untouched.
//   OUTPUT_NUMBERED  a new file name-NNN.ext (name-001.png, name-002.png, ...)
//                    at the first free number: no earlier file is overwritten,
//                    and two runs never share a number.
//
// How to write one:
//   output_file out;
//   if (output_open(&out, name, OUTPUT_REPLACE, nullptr) != 0) {
//       report "could not open" with out.name and std::strerror(errno); stop
//   }
//   output_write(&out, text, length);   // as often as needed
//   if (output_close(&out) != 0)
//       report "could not write" (everything written is taken back)
// output_open leaves errno set when it fails: EEXIST when every number is
// taken, ELOOP for a link under the name, the system's reason or EINVAL for
// a FIFO, device or directory under it. Every failure, of an open or of a
// write, is counted for -STRICT (output_failure_count). The vector pages
// (-PDF FILE, one document rewritten with each page) take OUTPUT_REPLACE,
// the numbered pages (-SVG PREFIX) OUTPUT_NUMBERED with ".svg".
#pragma once

#include <signal.h>

#include <cstddef>
#include <string>

// How a named output grows; see the top of this file.
enum output_kind {
    OUTPUT_EXTEND = 0,    // append whole pieces to a regular file, creating it when missing
    OUTPUT_REPLACE = 1,   // replace a regular file as a whole, creating it when missing
    OUTPUT_NUMBERED = 2,  // create name-NNN.ext at the first free number
};

// OUTPUT_NUMBERED names name-001 to name-999, then name-1000 and on, up to
// this number.
constexpr int output_last_number = 9999;

// One named output between output_open and output_close.
struct output_file {
    output_kind kind;       // how it grows
    int descriptor;         // open for writing (and locked for OUTPUT_EXTEND); -1 when closed
    std::string name;       // the file's name; for OUTPUT_NUMBERED with the number chosen
    std::string temporary;  // OUTPUT_REPLACE: the new file beside it, renamed to name when whole
    std::size_t size;       // the file's length at the open, in bytes (0 for a new file)
    bool created;           // the open created the file (OUTPUT_EXTEND, OUTPUT_NUMBERED)
    bool failed;            // a write failed: output_close takes everything back
    bool signals_held;      // the ending signals are held since the open
    sigset_t previous_mask; // the signal mask to restore at output_close
};

// Opens the output named name (for OUTPUT_NUMBERED the part before -NNN,
// with extension such as ".png" after it; extension is unused otherwise).
// 0 on success; -1 with errno set when the name is refused (no regular file)
// or cannot be opened, out->name then names what was tried.
int output_open(output_file* out, const char* name, output_kind kind, const char* extension);

// Hands length bytes to the output; false once any write has failed.
bool output_write(output_file* out, const void* data, std::size_t length);
bool output_write(output_file* out, const std::string& text);

// Ends the output: commits what was written, or takes it all back when a
// write failed. 0 when the file holds everything written, -1 otherwise.
int output_close(output_file* out);

// Gives the file up without writing more: takes back whatever was written.
void output_abandon(output_file* out);

// How many outputs were refused, could not be opened or failed to write so
// far in this run (for -STRICT's exit status).
int output_failure_count();

// Counts an output that failed before it was opened (its writer's library
// could not be loaded, or it could not make its text).
void output_count_failure();

// Deletes the named file when it is a regular file or a symbolic link (the
// link itself); anything else of that name, or none, is left alone.
void output_remove(const char* name);
