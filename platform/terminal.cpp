#include "platform/terminal.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

termios saved_settings;        // the terminal as it was before the key loop
termios key_settings;          // unechoed, one byte at a time
volatile sig_atomic_t switched = 0;  // 1 while the terminal is in key_settings
bool exit_hook_installed = false;

// Signals that end the program (or stop it) while the terminal is switched.
constexpr int ending_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

void put_back()
{
    if (switched) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved_settings);
        switched = 0;
    }
}

void on_stop(int signal_number);

void install(int signal_number, void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(signal_number, &action, nullptr);
}

// Installs the handler unless the signal is ignored (as under nohup), which
// must stay so.
void install_unless_ignored(int signal_number, void (*handler)(int))
{
    struct sigaction current {};
    if (sigaction(signal_number, nullptr, &current) == 0 && current.sa_handler == SIG_IGN)
        return;
    install(signal_number, handler);
}

// Only async-signal-safe calls here: tcsetattr, sigaction, sigprocmask, raise.
void on_ending_signal(int signal_number)
{
    put_back();
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal_number, &action, nullptr);
    // Delivered with the default action once this handler returns and the
    // signal is unblocked again.
    raise(signal_number);
}

// Ctrl+Z: the shell gets its terminal back as it was; on resuming, the key
// settings come back.
void on_stop(int signal_number)
{
    const int saved_errno = errno;
    const bool was_switched = switched != 0;
    put_back();
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal_number, &action, nullptr);
    sigset_t stop_only;
    sigemptyset(&stop_only);
    sigaddset(&stop_only, signal_number);
    sigprocmask(SIG_UNBLOCK, &stop_only, nullptr);
    raise(signal_number);  // stops here until continued
    install(signal_number, on_stop);
    if (was_switched && tcsetattr(STDIN_FILENO, TCSANOW, &key_settings) == 0)
        switched = 1;
    errno = saved_errno;
}

}  // namespace

void terminal_prepare()
{
    if (switched || !isatty(STDIN_FILENO))
        return;
    if (tcgetattr(STDIN_FILENO, &saved_settings) != 0)
        return;
    key_settings = saved_settings;
    key_settings.c_lflag &= ~(ICANON | ECHO | ECHONL);
    // Enter must arrive as 13, the console's code, not turned into a line feed.
    key_settings.c_iflag &= ~(ICRNL | INLCR | IGNCR);
    key_settings.c_cc[VMIN] = 1;
    key_settings.c_cc[VTIME] = 0;
    if (!exit_hook_installed) {
        std::atexit(put_back);
        for (int signal_number : ending_signals)
            install_unless_ignored(signal_number, on_ending_signal);
        install_unless_ignored(SIGTSTP, on_stop);
        exit_hook_installed = true;
    }
    // Marked first: a signal right after the switch must still put it back.
    switched = 1;
    if (tcsetattr(STDIN_FILENO, TCSANOW, &key_settings) != 0)
        switched = 0;
}

void terminal_restore()
{
    put_back();
}
