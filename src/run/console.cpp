#include "run/console.hpp"

#include <cerrno>
#include <csignal>
#include <termios.h>
#include <unistd.h>

#include "core/failure.hpp"

namespace {

constexpr char clear_sequence[] = "\033[H\033[2J";

bool is_space(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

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

// The terminal's settings while a key is read raw, so that an interrupt
// (Ctrl-C still works) leaves the terminal as the user had it.
struct termios saved_terminal;
volatile std::sig_atomic_t terminal_is_raw = 0;

void restore_terminal_and_die(int signal_number)
{
    if (terminal_is_raw)
        ::tcsetattr(STDIN_FILENO, TCSANOW, &saved_terminal);
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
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

void Console::ended(const char* what)
{
    throw Failure(exit_status::input_problem,
                     std::string("fourfold: standard input ended before ") + what + " was given; nothing was written");
}

std::string Console::ask_word(const char* what)
{
    int c = next_byte();
    while (c >= 0 && is_space(c))
        c = next_byte();
    if (c < 0)
        ended(what);
    std::string word;
    while (c >= 0 && !is_space(c)) {
        word.push_back(static_cast<char>(c));
        c = next_byte();
    }
    if (c >= 0)
        --position_;  // the delimiter stays unread, as after a scanf word
    return word;
}

void Console::skip_rest_of_line()
{
    for (int c = next_byte(); c >= 0 && c != '\n'; c = next_byte()) {
    }
}

int Console::ask_key(const char* what)
{
    if (in_terminal_) {
        // What is left of the line that held the last answer (its Enter) is
        // not a key press; anything typed ahead beyond it is.
        while (position_ < buffer_.size() && buffer_[position_] != '\n')
            ++position_;
        if (position_ < buffer_.size())
            ++position_;
        if (position_ < buffer_.size())
            return static_cast<unsigned char>(buffer_[position_++]);
        return read_terminal_key();
    }
    skip_rest_of_line();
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
    struct termios raw = saved_terminal;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    auto old_int = std::signal(SIGINT, restore_terminal_and_die);
    auto old_term = std::signal(SIGTERM, restore_terminal_and_die);
    auto old_quit = std::signal(SIGQUIT, restore_terminal_and_die);
    terminal_is_raw = 1;
    ::tcsetattr(in_fd_, TCSANOW, &raw);

    unsigned char key = 0;
    ssize_t got;
    do {
        got = ::read(in_fd_, &key, 1);
    } while (got < 0 && errno == EINTR);
    // A key such as an arrow sends an escape sequence; the rest of it is not
    // a later answer.
    if (got == 1 && key == 27) {
        raw.c_cc[VMIN] = 0;
        raw.c_cc[VTIME] = 1;
        ::tcsetattr(in_fd_, TCSANOW, &raw);
        unsigned char rest[16];
        while (::read(in_fd_, rest, sizeof rest) > 0) {
        }
    }

    ::tcsetattr(in_fd_, TCSANOW, &saved_terminal);
    terminal_is_raw = 0;
    std::signal(SIGINT, old_int);
    std::signal(SIGTERM, old_term);
    std::signal(SIGQUIT, old_quit);
    if (got != 1)
        ended("a key press");
    return key;
}
