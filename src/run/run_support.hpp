#pragma once

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "core/file_identity.hpp"
#include "core/progress.hpp"
#include "run/progress_display.hpp"
#include "run/standard_input_copy.hpp"

// What the drivers of the dialogue, the command line and convert share.

std::tm local_time_of(std::time_t when);

// What the reader found odd but read all the same, on standard error
// without tearing the progress line.
void show_warnings(ProgressDisplay& display, const std::vector<std::string>& warnings);

// How many genotypes of another ploidy were read as missing
// (--other-ploidy missing), on standard error once the run is complete;
// nothing when there were none.
void show_other_ploidy_count(ProgressDisplay& display, const std::string& input_name, std::int64_t count);

// The genotypes named on the command line: a file, or standard input ("-")
// kept in a temporary file that goes with this object.
class InputSource {
public:
    InputSource(const std::string& name, ProgressMeter& meter);

    const std::string& path() const { return path_; }
    const std::string& name() const { return name_; }
    // The file as the system knows it, so that no output replaces it.
    FileIdentity identity() const { return identity_; }

private:
    std::unique_ptr<StandardInputCopy> piped_;
    std::string name_;
    std::string path_;
    FileIdentity identity_;
};
