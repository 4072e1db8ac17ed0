#pragma once

#include <string>
#include <string_view>

#include "core/file_identity.hpp"
#include "report/number_format.hpp"

// The report, written as a text file whose every line feed is stored as
// carriage return and line feed, whatever the platform. Output is buffered;
// a failed write or close ends the run with the report named (status 255).
class ReportFile {
public:
    ReportFile() = default;
    ReportFile(const ReportFile&) = delete;
    ReportFile& operator=(const ReportFile&) = delete;
    // A run that ends early leaves what was written so far.
    ~ReportFile();

    // Creates the file or empties it. A name that denotes the genotype file
    // itself (same device and inode) is refused before anything is
    // truncated, so the input is never overwritten.
    void open(const std::string& name, FileIdentity input);
    // Writes to standard output instead of a file.
    void open_standard_output();

    void write(std::string_view text);
    void write_number(double value, NumberFormat format) { write(format_number(value, format)); }

    // Flushes and closes; a failure here is a failed report like any other.
    void close();

    const std::string& name() const { return name_; }

private:
    void flush();
    [[noreturn]] void fail(const char* what, int error_number);

    std::string name_;
    int fd_ = -1;
    std::string buffer_;
};
