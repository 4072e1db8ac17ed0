#pragma once

#include <cstdint>
#include <filesystem>
#include <set>
#include <future>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// Runs the real fourfold binary as a user's script would: its dialogue piped
// into standard input, in a working folder of the test's own.
struct BinaryResult {
    int status = -1;  // exit status, or 128 + signal number
    std::string out;  // standard output (the prompts)
    std::string err;  // standard error (the messages)
};

// What else a run may be given: command-line arguments, limits on the
// process (its address space in bytes, the largest file it may write, the
// stack, which sets each thread's), and standard descriptors it starts
// with closed.
struct BinaryOptions {
    std::vector<std::string> args;
    std::optional<std::uint64_t> address_space_limit;
    std::optional<std::uint64_t> file_size_limit;
    std::optional<std::uint64_t> stack_limit;
    std::vector<int> closed_descriptors;
    std::vector<std::string> environment;  // NAME=value, added to the run's own
};

BinaryResult run_fourfold_binary(const std::filesystem::path& working_dir, const std::string& answers,
                                 const BinaryOptions& options = {});

// The same run, left going while the test acts on it (signals it, starts a
// second run); finish() waits for its end. A run not finished is killed
// when the object goes.
class RunningBinary {
public:
    RunningBinary(const std::filesystem::path& working_dir, const std::string& answers,
                  const BinaryOptions& options = {});
    ~RunningBinary();
    RunningBinary(const RunningBinary&) = delete;
    RunningBinary& operator=(const RunningBinary&) = delete;

    void send(int signal_number) const;
    BinaryResult finish();

private:
    pid_t pid_ = -1;
    std::future<BinaryResult> result_;
};

// A fresh, empty folder under the system's temporary folder, removed when
// the object goes.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::string& bytes);
// The names of the entries of a folder (not its subfolders' entries).
std::set<std::string> file_names_in(const std::filesystem::path& dir);

// The report with the DATE and TIME values of its header line written as
// "DATE: <d>  TIME: <t>", the way stored reports keep them.
std::string mask_header_date(const std::string& report);

// Empty when equal; otherwise the first differing line of each, numbered,
// with the lines around it, for a readable failure message.
std::string first_difference(const std::string& expected, const std::string& actual);

// The shared folder of golden reports and real data, or empty when it is
// not there (as on a user's machine).
std::filesystem::path shared_dir();
std::filesystem::path source_dir();
