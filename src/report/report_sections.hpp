#pragma once

#include "core/run_tables.hpp"

class ReportFile;

// Sections I, II and III of the report from the tables of a finished
// analysis, in order, after the header line.
void write_report_sections(ReportFile& report, const RunTables& tables, float alpha);
