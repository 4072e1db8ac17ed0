#pragma once

// What every fuzz target shares: a scratch folder of its own (in /dev/shm
// where there is one, else TMPDIR or /tmp), removed when the process ends,
// with a run folder inside that holds a run's files and nothing else; file
// helpers that never fail quietly; and the capture of standard error
// around a run, so that what the program prints there can be checked.
// Whatever breaks a promise of the program aborts with a message on the
// standard error the fuzzer started with, where libFuzzer reports it.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace fuzz {

// The run folder, and a file in it.
const std::string& run_folder();
std::string run_path(const std::string& name);

// The names in the run folder (hidden ones too); removes them all.
std::set<std::string> run_listing();
void clear_run_folder();

void write_whole(const std::string& path, std::string_view bytes);
std::optional<std::string> read_whole(const std::string& path);

[[noreturn]] void broken(const std::string& what, const std::string& detail);

// Standard error of the process goes to a file between begin() and end(),
// which gives back what was written there. The sanitizers keep reporting
// on the standard error the process started with.
class StandardErrorCapture {
public:
    void begin();
    std::string end();
};

// The sum of the input's bytes, from which the targets choose options (as
// the letter target chooses its alpha answer), so that every option meets
// every kind of file.
std::uint32_t byte_sum(const std::uint8_t* data, std::size_t size);

}  // namespace fuzz
