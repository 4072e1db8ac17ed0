/*
 * Starts the program under test as a child process with pipes on its three standard streams, and
 * gives back what it wrote and how it ended. spawn_binary forks and sets up the child, and collect
 * then feeds, reads and reaps it; the blocking run does both in the caller's thread, while
 * RunningBinary leaves collect to a second thread so that the test can send signals meanwhile. The
 * rest supports the tests around such runs: scratch folders, whole-file reading and writing, and
 * comparing reports as text.
 */
#include "support/run_binary.hpp"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// This process's ends of the three pipes; collect closes them and waits for pid, so it must be
// called once for each.
struct Spawned {
    pid_t pid = -1;
    int in_fd = -1;
    int out_fd = -1;
    int err_fd = -1;
};

Spawned spawn_binary(const fs::path& working_dir, const BinaryOptions& options)
{
    // A run that ends before reading all its answers must not take the test
    // program with it when the rest is written into its closed pipe.
    static const bool pipe_signal_ignored = [] { return std::signal(SIGPIPE, SIG_IGN) != SIG_ERR; }();
    (void)pipe_signal_ignored;

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(FOURFOLD_BINARY));
    for (const std::string& arg : options.args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    // The run's environment, made before the fork (the child may not take
    // memory): this program's, with the additions in place of any of the
    // same name.
    std::vector<std::string> environment = options.environment;
    std::vector<char*> envp;
    if (!environment.empty()) {
        for (char** entry = environ; *entry != nullptr; ++entry) {
            const std::string_view text(*entry);
            bool replaced = false;
            // The names are compared with their "=", so adding "PATH=x" replaces "PATH=/bin" but
            // not "PATHS=y".
            for (const std::string& added : environment)
                replaced = replaced || text.substr(0, text.find('=') + 1) == added.substr(0, added.find('=') + 1);
            if (!replaced)
                envp.push_back(*entry);
        }
        for (std::string& added : environment)
            envp.push_back(added.data());
        envp.push_back(nullptr);
    }

    int in_pipe[2], out_pipe[2], err_pipe[2];
    if (pipe(in_pipe) != 0 || pipe(out_pipe) != 0 || pipe(err_pipe) != 0)
        throw std::runtime_error("pipe failed");
    const pid_t child = fork();
    if (child < 0)
        throw std::runtime_error("fork failed");
    if (child == 0) {
        dup2(in_pipe[0], 0);
        dup2(out_pipe[1], 1);
        dup2(err_pipe[1], 2);
        // The copies on 0, 1 and 2 remain. Left open, the child's own in_pipe[1] would keep its
        // standard input from reaching its end.
        for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]})
            close(fd);
        // _exit ends the child without flushing stream buffers copied from the test program. 125,
        // 126 and 127 tell a failed limit, folder change and exec apart.
        if (chdir(working_dir.c_str()) != 0)
            _exit(126);
        auto limit = [](int resource, std::uint64_t bytes) {
            const rlimit value{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
            if (setrlimit(resource, &value) != 0)
                _exit(125);
        };
        if (options.address_space_limit)
            limit(RLIMIT_AS, *options.address_space_limit);
        if (options.file_size_limit)
            limit(RLIMIT_FSIZE, *options.file_size_limit);
        if (options.stack_limit)
            limit(RLIMIT_STACK, *options.stack_limit);
        // The run starts with every signal's default action, whatever this
        // test program ignores (SIGPIPE, below) or its own starter did.
        for (int signal_number : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGXFSZ, SIGTSTP})
            std::signal(signal_number, SIG_DFL);
        // Done after dup2, which would open 0, 1 or 2 again.
        for (int fd : options.closed_descriptors)
            close(fd);
        if (envp.empty())
            execv(FOURFOLD_BINARY, argv.data());
        else
            execve(FOURFOLD_BINARY, argv.data(), envp.data());
        _exit(127);
    }
    // The child's ends must go here too: with a writing end still open in this process, reading
    // out or err would not meet the end.
    close(in_pipe[0]);
    close(out_pipe[1]);
    close(err_pipe[1]);
    return Spawned{child, in_pipe[1], out_pipe[0], err_pipe[0]};
}

// Feeds the answers, gathers what the run writes and waits for its end.
BinaryResult collect(Spawned child, const std::string& answers)
{
    BinaryResult result;
    std::size_t sent = 0;
    int in_fd = child.in_fd;
    if (answers.empty()) {
        close(in_fd);
        in_fd = -1;
    }
    bool out_open = true, err_open = true;
    // The input has no part in this test: a run may close its outputs without having read every
    // answer.
    while (out_open || err_open) {
        std::vector<pollfd> fds;
        if (out_open)
            fds.push_back({child.out_fd, POLLIN, 0});
        if (err_open)
            fds.push_back({child.err_fd, POLLIN, 0});
        if (in_fd >= 0)
            fds.push_back({in_fd, POLLOUT, 0});
        // A minute without any event, or an error, ends the gathering; what came so far is kept.
        if (poll(fds.data(), fds.size(), 60000) <= 0)
            break;
        for (const pollfd& p : fds) {
            // poll also reports a hang-up, unasked, in revents; the read then returns 0 and clears
            // the flag.
            if (p.revents == 0)
                continue;
            if (p.fd == in_fd) {
                const ssize_t n = write(in_fd, answers.data() + sent, answers.size() - sent);
                if (n > 0)
                    sent += static_cast<std::size_t>(n);
                // Closing after the last byte gives the run its end of input; a failed write gives
                // up the remaining answers.
                if (n < 0 || sent == answers.size()) {
                    close(in_fd);
                    in_fd = -1;
                }
                continue;
            }
            char buffer[4096];
            const ssize_t n = read(p.fd, buffer, sizeof buffer);
            if (n <= 0) {
                (p.fd == child.out_fd ? out_open : err_open) = false;
                continue;
            }
            (p.fd == child.out_fd ? result.out : result.err).append(buffer, static_cast<std::size_t>(n));
        }
    }
    if (in_fd >= 0)
        close(in_fd);
    close(child.out_fd);
    close(child.err_fd);
    int status = 0;
    waitpid(child.pid, &status, 0);
    // A run ended by SIGKILL, signal 9, gives 137.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

}  // namespace

BinaryResult run_fourfold_binary(const fs::path& working_dir, const std::string& answers,
                                 const BinaryOptions& options)
{
    return collect(spawn_binary(working_dir, options), answers);
}

RunningBinary::RunningBinary(const fs::path& working_dir, const std::string& answers, const BinaryOptions& options)
{
    const Spawned child = spawn_binary(working_dir, options);
    pid_ = child.pid;
    // answers is captured by copy, as the caller's string may be gone before the thread ends.
    result_ = std::async(std::launch::async, [child, answers] { return collect(child, answers); });
}

RunningBinary::~RunningBinary()
{
    // After finish() the future is no longer valid and the pid is reaped, so its number may belong
    // to another process and must not be signalled.
    if (result_.valid()) {
        ::kill(pid_, SIGKILL);
        result_.wait();
    }
}

void RunningBinary::send(int signal_number) const { ::kill(pid_, signal_number); }

// To be called once: get() leaves result_ without a value.
BinaryResult RunningBinary::finish() { return result_.get(); }

ScratchDir::ScratchDir()
{
    std::string pattern = (fs::temp_directory_path() / "fourfold-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

ScratchDir::~ScratchDir()
{
    std::error_code ignored;
    // A test may leave the folder without write permission, and then its entries could not be
    // removed.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path_, ignored);
}

std::string read_file(const fs::path& path)
{
    // Binary keeps CR LF as it is; a file that cannot be opened reads as empty.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::set<std::string> file_names_in(const fs::path& dir)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    return names;
}

void write_file(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string mask_header_date(const std::string& report)
{
    // "DATE: d-m-yyyy  TIME: h:m" on the first line, the values masked.
    const std::size_t line_end = report.find('\n');
    const std::size_t date = report.find("DATE: ");
    const std::size_t time = report.find("  TIME: ", date == std::string::npos ? 0 : date);
    if (date == std::string::npos || time == std::string::npos || time > line_end)
        return report;
    // A header masked already stays as it is.
    if (report.compare(date, 20, "DATE: <d>  TIME: <t>") == 0)
        return report;
    // "  TIME: " is 8 characters, so the search starts at the value: after "9:05" it stops at the
    // carriage return, which stays.
    const std::size_t time_end = report.find_first_not_of("0123456789:", time + 8);
    return report.substr(0, date) + "DATE: <d>  TIME: <t>" + report.substr(time_end);
}

namespace {
// A line end at the very end gives a last empty line, so texts that differ in just that still
// differ here.
std::vector<std::string> split_lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::string visible(const std::string& line)
{
    std::string shown;
    for (char c : line) {
        if (c == '\t')
            shown += "\\t";
        else if (c == '\r')
            shown += "\\r";
        else
            shown += c;
    }
    return shown;
}
}  // namespace

std::string first_difference(const std::string& expected, const std::string& actual)
{
    if (expected == actual)
        return {};
    const auto want = split_lines(expected);
    const auto got = split_lines(actual);
    std::size_t line = 0;
    while (line < want.size() && line < got.size() && want[line] == got[line])
        ++line;
    std::ostringstream out;
    out << "first difference at line " << line + 1 << "\n";
    for (std::size_t k = line >= 2 ? line - 2 : 0; k < line + 3; ++k) {
        if (k < want.size())
            out << "  expected " << k + 1 << ": " << visible(want[k]) << "\n";
        if (k < got.size())
            out << "  actual   " << k + 1 << ": " << visible(got[k]) << "\n";
    }
    return out.str();
}

fs::path shared_dir()
{
    const fs::path dir = FOURFOLD_SHARED_DIR;
    // The error_code form gives false for a missing folder instead of throwing, and canonical
    // needs one that exists.
    std::error_code ignored;
    return fs::is_directory(dir, ignored) ? fs::canonical(dir) : fs::path();
}

fs::path source_dir() { return FOURFOLD_SOURCE_DIR; }
