#pragma once

// Shared by the report tests: a run table, and the bytes a writer leaves in
// a real report file.

#include <string>

#include "report/report_file.hpp"
#include "core/offset_containers.hpp"
#include "support/run_binary.hpp"

// A FloatMatrix over rows 1..rows and columns 1..columns, as the run creates
// its tables.
struct OwnedTable {
    OwnedTable(int rows, int columns) : table(fmatrix(1, rows, 1, columns)) {}
    FloatMatrix table;
};

// Opens a report in a folder of its own (no genotype file to protect: device
// and inode 0), lets write fill it, closes it and reads back what reached
// the disk, line ends included.
template <typename Write>
std::string written_report(Write&& write)
{
    ScratchDir dir;
    const std::string name = (dir / "report.txt").string();
    ReportFile report;
    report.open(name, FileIdentity{});
    write(report);
    report.close();
    return read_file(name);
}
