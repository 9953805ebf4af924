#include "platform/keyboard.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <string>

#include "platform/key_sequences.h"
#include "platform/terminal.h"
#include "platform/window.h"

namespace {

std::deque<input_event> keys;  // waiting keys and pointer events, oldest first; grows as needed
bool input_ended = false;      // standard input has ended: reads give Q
key_decoder decoder{};         // a terminal sequence of standard input's, not yet complete

// How long the rest of a terminal sequence may lag behind its ESC. A terminal
// sends a key's sequence in one write, so this only matters over slow links;
// an ESC with nothing behind it after this time is the Escape key.
constexpr int sequence_wait_ms = 50;

// Waits up to timeout_ms (-1: without limit) for standard input and decodes
// what it holds. Returns false when nothing came in that time.
bool read_standard_input(int timeout_ms)
{
    pollfd request{STDIN_FILENO, POLLIN, 0};
    const int ready = poll(&request, 1, timeout_ms);
    if (ready == 0)
        return false;
    if (ready < 0) {
        if (errno != EINTR)
            keyboard_end_of_input();
        return true;
    }
    if (request.revents & POLLNVAL) {  // no standard input at all
        keyboard_end_of_input();
        return true;
    }
    unsigned char bytes[256];
    const ssize_t count = read(STDIN_FILENO, bytes, sizeof bytes);
    if (count > 0)
        keyboard_decode_input(bytes, static_cast<int>(count));
    else if (count == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK))
        keyboard_end_of_input();
    return true;
}

// Off-screen: brings keys from standard input into the buffer, waiting at most
// timeout_ms (-1: until something arrives).
void take_standard_input(int timeout_ms)
{
    terminal_prepare();
    read_standard_input(timeout_ms);
    while (keyboard_sequence_pending() && !input_ended)
        if (!read_standard_input(sequence_wait_ms))
            keyboard_flush_sequence();
}

// Standard input is a script of keys when it is a pipe or a file; a
// terminal or /dev/null there gives the window's keys alone.
bool input_is_scripted()
{
    struct stat status {};
    return fstat(STDIN_FILENO, &status) == 0 && (S_ISFIFO(status.st_mode) || S_ISREG(status.st_mode));
}

// In a window: its keys, and a script's keys from standard input beside
// them, whichever comes first.
void take_window_and_script_keys()
{
    static const int script = input_is_scripted() ? STDIN_FILENO : -1;
    window_pump_events();
    if (keys.empty() && window_wait(script))
        take_standard_input(0);
}

input_event key_event(int key)
{
    return input_event{false, static_cast<unsigned char>(key), pointer_event{}};
}

void push_keys(const std::string& decoded)
{
    for (const char key : decoded)
        keys.push_back(key_event(static_cast<unsigned char>(key)));
}

}  // namespace

input_event read_input()
{
    for (;;) {
        if (!keys.empty()) {
            const input_event next = keys.front();
            keys.pop_front();
            return next;
        }
        if (input_ended)
            return key_event('Q');
        if (window_is_open())
            take_window_and_script_keys();
        else
            take_standard_input(-1);
    }
}

int read_key()
{
    for (;;) {
        const input_event next = read_input();
        if (!next.is_pointer)
            return next.key;
    }
}

void keyboard_push(int key)
{
    keys.push_back(key_event(key));
}

void keyboard_push_extended(int scan_code)
{
    keys.push_back(key_event(0));
    keys.push_back(key_event(scan_code));
}

void pointer_push(const pointer_event& event)
{
    if (event.action == POINTER_MOVE && !keys.empty() && keys.back().is_pointer &&
        keys.back().pointer.action == POINTER_MOVE) {
        keys.back().pointer = event;
        return;
    }
    keys.push_back(input_event{true, 0, event});
}

void keyboard_end_of_input()
{
    keyboard_flush_sequence();
    input_ended = true;
}

void keyboard_decode_input(const unsigned char* bytes, int count)
{
    std::string decoded;
    key_decode(&decoder, bytes, count, &decoded);
    push_keys(decoded);
}

bool keyboard_sequence_pending()
{
    return decoder.pending_count > 0;
}

void keyboard_flush_sequence()
{
    std::string decoded;
    key_decode_flush(&decoder, &decoded);
    push_keys(decoded);
}

void keyboard_reset()
{
    keys.clear();
    decoder.pending_count = 0;
    input_ended = false;
}

void keyboard_restore_terminal()
{
    terminal_restore();
}
