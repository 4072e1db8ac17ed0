#include "run/console.hpp"

#include <cerrno>
#include <csignal>
#include <termios.h>
#include <unistd.h>

#include "core/failure.hpp"
#include "core/termination_cleanup.hpp"

namespace {

constexpr char clear_sequence[] = "\033[H\033[2J";
// What an editor on another system may put before the first answer of a
// file of answers: the UTF-8 byte-order mark.
constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

// Whitespace within a line; a line end is not one of them.
bool is_blank(int c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r'; }

void write_all(int fd, std::string_view text)
{
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return;  // a console that cannot show prompts does not stop the run
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

// The terminal's settings while a key is read raw: as the user had them,
// and as the key read wants them. The signal handlers below reach them, so
// they live here rather than in the Console, which is why they are globals.
struct termios saved_terminal;
struct termios raw_terminal;
volatile std::sig_atomic_t terminal_is_raw = 0;

// Async-signal-safe: run when a signal ends the run during the key read.
void restore_terminal()
{
    if (terminal_is_raw)
        ::tcsetattr(STDIN_FILENO, TCSANOW, &saved_terminal);
}

void reapply_single_key_mode()
{
    if (terminal_is_raw)
        ::tcsetattr(STDIN_FILENO, TCSANOW, &raw_terminal);
}

// Ctrl-Z during the key read: the terminal is given back as the user had
// it, the process stops as it would have, and once `fg` continues it the
// key read goes on in single-key mode.
void stop_with_terminal_restored(int)
{
    const int saved_errno = errno;
    restore_terminal();
    struct sigaction default_action {};
    struct sigaction ours {};
    default_action.sa_handler = SIG_DFL;
    sigemptyset(&default_action.sa_mask);
    ::sigaction(SIGTSTP, &default_action, &ours);
    sigset_t stop_signal;
    sigemptyset(&stop_signal);
    sigaddset(&stop_signal, SIGTSTP);
    ::raise(SIGTSTP);
    ::sigprocmask(SIG_UNBLOCK, &stop_signal, nullptr);  // stopped here until continued
    ::sigprocmask(SIG_BLOCK, &stop_signal, nullptr);
    ::sigaction(SIGTSTP, &ours, nullptr);
    reapply_single_key_mode();
    errno = saved_errno;
}

// Continued after any stop (SIGSTOP, or a shell that changed the terminal
// while the process was stopped): single-key mode again.
void continued(int)
{
    const int saved_errno = errno;
    reapply_single_key_mode();
    errno = saved_errno;
}

// Installs handler for signal_number unless the process was started with
// the signal ignored; `before` keeps what was there.
void install(int signal_number, void (*handler)(int), struct sigaction& before)
{
    ::sigaction(signal_number, nullptr, &before);
    if (before.sa_handler == SIG_IGN)
        return;
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal_number, &action, nullptr);
}

}  // namespace

Console::Console()
    : in_fd_(STDIN_FILENO),
      out_fd_(STDOUT_FILENO),
      in_terminal_(::isatty(STDIN_FILENO) == 1),
      out_terminal_(::isatty(STDOUT_FILENO) == 1)
{
}

Console::Console(std::string scripted_answers) : buffer_(std::move(scripted_answers)), at_end_(true) {}

void Console::say(std::string_view text)
{
    if (out_fd_ >= 0)
        write_all(out_fd_, text);
}

void Console::clear_screen()
{
    if (out_terminal_)
        say(clear_sequence);
}

bool Console::fill()
{
    if (at_end_)
        return false;
    char chunk[4096];
    for (;;) {
        const ssize_t got = ::read(in_fd_, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            at_end_ = true;
            return false;
        }
        buffer_.erase(0, position_);
        position_ = 0;
        buffer_.append(chunk, static_cast<std::size_t>(got));
        return true;
    }
}

int Console::next_byte()
{
    if (position_ == buffer_.size() && !fill())
        return -1;
    return static_cast<unsigned char>(buffer_[position_++]);
}

void Console::pass_over_byte_order_mark()
{
    if (!at_start_)
        return;
    at_start_ = false;
    // More is read only while the bytes at hand could still begin the mark,
    // so a terminal's first line is never waited on for bytes it lacks.
    auto at_hand = [this] { return std::string_view(buffer_).substr(position_); };
    while (at_hand().size() < byte_order_mark.size() && byte_order_mark.starts_with(at_hand()) && fill()) {
    }
    if (at_hand().starts_with(byte_order_mark))
        position_ += byte_order_mark.size();
}

void Console::ended(const char* what)
{
    throw Failure(exit_status::input_problem,
                  std::string("fourfold: standard input ended before ") + what + " was given; nothing was written");
}

void Console::refuse(const char* what, const std::string& problem)
{
    throw Failure(exit_status::input_problem,
                  std::string("fourfold: ") + what + " " + problem + "; nothing was written");
}

std::string Console::ask_line(const char* what)
{
    pass_over_byte_order_mark();
    std::string line;
    // Blanks after the last other byte so far: they belong to the answer
    // only if more follows. Past the longest answer they are only counted,
    // so a line of blanks cannot fill the memory.
    std::string blanks;
    bool blanks_overflow = false;
    for (;;) {
        const int c = next_byte();
        if (c < 0 || c == '\n') {
            if (!line.empty())
                return line;
            if (c < 0)
                ended(what);
            continue;  // a blank line before the answer
        }
        if (is_blank(c)) {
            if (line.empty())
                continue;
            if (line.size() + blanks.size() < longest_answer)
                blanks.push_back(static_cast<char>(c));
            else
                blanks_overflow = true;
            continue;
        }
        if (c == 0)
            refuse(what, "holds a NUL byte");
        if (blanks_overflow || line.size() + blanks.size() >= longest_answer)
            refuse(what, "is longer than " + std::to_string(longest_answer) + " bytes");
        line += blanks;
        blanks.clear();
        line.push_back(static_cast<char>(c));
    }
}

void Console::skip_rest_of_line()
{
    for (int c = next_byte(); c >= 0 && c != '\n'; c = next_byte()) {
    }
}

int Console::ask_key(const char* what)
{
    if (in_terminal_) {
        // The line of the last answer has been taken whole, its Enter
        // included; anything typed ahead beyond it is the key press.
        if (position_ < buffer_.size())
            return static_cast<unsigned char>(buffer_[position_++]);
        return read_terminal_key();
    }
    pass_over_byte_order_mark();
    const int key = next_byte();
    if (key < 0)
        ended(what);
    if (key != '\n')
        skip_rest_of_line();
    return key;
}

int Console::read_terminal_key()
{
    if (::tcgetattr(in_fd_, &saved_terminal) != 0)
        return '\n';
    raw_terminal = saved_terminal;
    raw_terminal.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw_terminal.c_cc[VMIN] = 1;
    raw_terminal.c_cc[VTIME] = 0;
    // A signal that ends the run (Ctrl-C, a hang-up, kill) gives the
    // terminal back first; Ctrl-Z gives it back while the process is
    // stopped.
    catch_termination_signals();
    set_termination_hook(restore_terminal);
    struct sigaction old_stop {};
    struct sigaction old_continue {};
    install(SIGTSTP, stop_with_terminal_restored, old_stop);
    install(SIGCONT, continued, old_continue);
    terminal_is_raw = 1;
    ::tcsetattr(in_fd_, TCSANOW, &raw_terminal);

    unsigned char key = 0;
    ssize_t got;
    do {
        got = ::read(in_fd_, &key, 1);
    } while (got < 0 && errno == EINTR);
    // A key such as an arrow sends an escape sequence; the rest of it is not
    // a later answer.
    if (got == 1 && key == 27) {
        raw_terminal.c_cc[VMIN] = 0;
        raw_terminal.c_cc[VTIME] = 1;
        ::tcsetattr(in_fd_, TCSANOW, &raw_terminal);
        unsigned char rest[16];
        ssize_t more;
        while ((more = ::read(in_fd_, rest, sizeof rest)) > 0 || (more < 0 && errno == EINTR)) {
        }
    }

    ::tcsetattr(in_fd_, TCSANOW, &saved_terminal);
    terminal_is_raw = 0;
    ::sigaction(SIGTSTP, &old_stop, nullptr);
    ::sigaction(SIGCONT, &old_continue, nullptr);
    set_termination_hook(nullptr);
    if (got != 1)
        ended("a key press");
    return key;
}
