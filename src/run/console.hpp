#pragma once

#include <string>
#include <string_view>

// The console dialogue: prompts on standard output, answers from standard
// input. Every answer is one line. When standard input is a terminal the
// alpha question takes a single key, read without echo and without waiting
// for Enter; otherwise (a script piping its answers) one line stands for
// one key press, so the whole dialogue can be given one answer a line.
class Console {
public:
    // The process's own standard input and output.
    Console();
    // Answers given as text, prompts discarded: for tests and the fuzz target.
    explicit Console(std::string scripted_answers);

    void say(std::string_view text);

    // The next line that holds more than blanks, without its line end and
    // its leading and trailing blanks (so a file name may hold spaces). The
    // end of standard input ends the run (Failure) with a message naming
    // what was being asked, as does an answer holding a NUL byte or longer
    // than longest_answer bytes.
    std::string ask_line(const char* what);

    // One key press: its character code, '\n' for Enter.
    int ask_key(const char* what);

    // Clears the screen with an ANSI sequence when standard output is a
    // terminal; does nothing otherwise (a log of a scripted run stays clean).
    void clear_screen();

    static constexpr std::size_t longest_answer = 4096;

private:
    bool fill();
    int next_byte();
    void pass_over_byte_order_mark();
    void skip_rest_of_line();
    int read_terminal_key();
    [[noreturn]] void ended(const char* what);
    [[noreturn]] void refuse(const char* what, const std::string& problem);

    int in_fd_ = -1;
    int out_fd_ = -1;
    bool in_terminal_ = false;
    bool out_terminal_ = false;
    std::string buffer_;
    std::size_t position_ = 0;
    bool at_end_ = false;
    bool at_start_ = true;
};
