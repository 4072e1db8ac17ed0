#pragma once

#include <string>
#include <string_view>

#include "core/file_identity.hpp"
#include "report/number_format.hpp"
#include "report/output_file.hpp"

// The report, written as a text file whose every line feed is stored as
// carriage return and line feed, whatever the platform. Output is buffered
// and goes to an OutputFile, so an earlier report of the same name is
// replaced only by a complete one; a failed write, sync or close ends the
// run with the report named (status 255).
class ReportFile {
public:
    ReportFile() = default;
    ReportFile(const ReportFile&) = delete;
    ReportFile& operator=(const ReportFile&) = delete;
    // A report not closed is abandoned: an earlier report stays as it was.
    ~ReportFile() = default;

    // Prepares the report file (see OutputFile::open): a folder that cannot
    // be written, or a name that denotes the genotype file itself, is
    // refused (status 1) before anything is written.
    void open(const std::string& name, FileIdentity input);
    // Writes to standard output instead of a file, directly; the
    // descriptor is left open.
    void open_standard_output();

    void write(std::string_view text);
    void write_number(double value, NumberFormat format) { write(format_number(value, format)); }
    // Text whose line ends are already carriage return and line feed
    // (ReportText).
    void write_prepared(std::string_view bytes);

    // Flushes and puts the report in place; a failure here is a failed
    // report like any other.
    void close();

    const std::string& name() const { return output_.name(); }

private:
    void flush();

    OutputFile output_{"report"};
    std::string buffer_;
};
