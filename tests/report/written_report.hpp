#pragma once

// Shared by the report tests: a run table that releases itself, and the
// bytes a writer leaves in a real report file.

#include <string>

#include "report/report_file.hpp"
#include "storage/offset_containers.hpp"
#include "support/run_binary.hpp"

// A FloatMatrix over rows 1..rows and columns 1..columns, as the run creates
// its tables; released when it goes.
class OwnedTable {
public:
    OwnedTable(int rows, int columns) : table(fmatrix(1, rows, 1, columns)), rows_(rows), columns_(columns) {}
    ~OwnedTable() { release_fmatrix(table, 1, rows_, 1, columns_); }
    OwnedTable(const OwnedTable&) = delete;
    OwnedTable& operator=(const OwnedTable&) = delete;

    FloatMatrix table;

private:
    int rows_;
    int columns_;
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
    report.open(name, 0, 0);
    write(report);
    report.close();
    return read_file(name);
}
