#pragma once

#include <string>
#include <vector>

// The report taken apart line by line and cell by cell, for tests that must
// know a report is whole (every section, every row, no empty cell) without a
// stored copy of it: the fuzz target and the tests of extreme inputs.
struct ReportShape {
    std::string header;                                // the first line, without its line end
    std::vector<std::vector<std::string>> allele_rows;  // section I: locus, allele, frequency
    std::vector<std::vector<std::string>> stat_rows;    // section II: locus and its 9 statistics
    std::vector<std::string> means;                     // the 9 cells after "Means:"
    std::vector<std::string> stdev;                     // the 9 cells after "StDev:"
    std::string alpha;                                  // as the note after section II prints it
    std::vector<std::vector<std::string>> fit_rows;     // section III: locus, ChiSq, P, ChiSq, P
    bool warning = false;                               // the closing note on small expected counts
};

// Empty when the report has the full layout of sections I to III with every
// line ending in CR LF, every cell filled and every number readable, the
// same loci in sections II and III, and as many rows in section I as the
// A column of section II adds up to; otherwise what is wrong, with the line.
std::string parse_report(const std::string& report, ReportShape& shape);
