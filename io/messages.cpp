/*
 * Formats each message either straight to the standard streams or, while the calling thread has a
 * log set, onto the end of that log, which can be written out later in the same order. Ending the
 * program follows the same per-thread switch: an exception with a log, an exit without one.
 */
#include "io/messages.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {

thread_local message_log* kept_log = nullptr;

void keep(bool to_error, const char* format, std::va_list arguments)
{
    std::va_list counting;
    // Measuring the length uses up an argument list, so it runs on a copy and leaves the original
    // for the second formatting.
    va_copy(counting, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, counting);
    va_end(counting);
    if (length <= 0 || kept_log->dropped)
        return;
    std::vector<message_piece>& pieces = kept_log->pieces;
    if (pieces.empty() || pieces.back().to_error != to_error)
        pieces.push_back({to_error, {}});
    std::string& text = pieces.back().text;
    const std::size_t start = text.size();
    // One character more than the message, for the terminator vsnprintf writes; pop_back then
    // takes it off.
    text.resize(start + std::size_t(length) + 1);
    std::vsnprintf(text.data() + start, std::size_t(length) + 1, format, arguments);
    text.pop_back();
}

}  // namespace

void io_print(const char* format, ...)
{
    std::va_list arguments;
    va_start(arguments, format);
    if (kept_log != nullptr)
        keep(false, format, arguments);
    else
        std::vprintf(format, arguments);
    va_end(arguments);
}

void io_print_error(const char* format, ...)
{
    std::va_list arguments;
    va_start(arguments, format);
    if (kept_log != nullptr) {
        keep(true, format, arguments);
    } else {
        std::fflush(stdout);
        std::vfprintf(stderr, format, arguments);
    }
    va_end(arguments);
}

void io_end_program()
{
    if (kept_log != nullptr)
        throw loading_ended{};
    std::exit(-1);
}

void io_keep_messages(message_log* log)
{
    // Only the pointer is kept, so the log must outlive its use here.
    kept_log = log;
}

void io_write_messages(const message_log& log)
{
    for (const message_piece& piece : log.pieces) {
        if (piece.to_error)
            std::fflush(stdout);
        std::fwrite(piece.text.data(), 1, piece.text.size(), piece.to_error ? stderr : stdout);
    }
}
