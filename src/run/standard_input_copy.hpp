#pragma once

#include <memory>
#include <string>

#include "core/termination_cleanup.hpp"

// The genotypes piped in on standard input, kept in a temporary file: the
// reader checks a file once and loads it once, so standard input is read to
// its end first. The file is made in $TMPDIR (or /tmp) and removed when the
// copy goes, or when a signal ends the run.
class StandardInputCopy {
public:
    StandardInputCopy();
    ~StandardInputCopy();
    StandardInputCopy(const StandardInputCopy&) = delete;
    StandardInputCopy& operator=(const StandardInputCopy&) = delete;

    const std::string& path() const { return path_; }

private:
    void copy_standard_input(int fd);

    std::string path_;
    std::unique_ptr<RemovedOnTermination> removal_;
};
