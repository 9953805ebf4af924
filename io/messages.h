// The messages of loading files: progress, counts and refusals go to standard
// output; warnings, files that cannot be opened and the end for lack of
// memory go to standard error.
//
// A file that loads beside others keeps its messages in a log of its own
// instead, and the logs are written out one after the other in the files'
// order, so that both streams carry exactly what loading the files one by one
// writes, in the same order.
#pragma once

#include <string>
#include <vector>

// A run of text for one stream.
struct message_piece {
    bool to_error;     // standard error, else standard output
    std::string text;
};

// The messages of one file's loading, in the order they were written.
struct message_log {
    std::vector<message_piece> pieces;
    bool dropped;        // the messages are dropped rather than kept
};

// What io_end_program throws while the thread keeps a log: the loading that
// called it stops there, and its caller decides how the program goes on.
struct loading_ended {};

// Prints a message on standard output.
void io_print(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Prints a message on standard error, after sending on whatever standard
// output still holds: both streams then reach a shared pipe or file in the
// order they were written, as they reach a terminal.
void io_print_error(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Ends the program with exit status 255, after a message said why. While
// the thread keeps a log, it throws loading_ended instead.
[[noreturn]] void io_end_program();

// From now on this thread's messages go into log; null sends them straight
// to the streams again.
void io_keep_messages(message_log* log);

// Writes a log's messages to the streams in their order.
void io_write_messages(const message_log& log);
