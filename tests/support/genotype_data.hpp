#pragma once

// The readers' results as text that a test can compare and print: the
// letter file and the labels table that convert would write, and the
// report an analysis of the data gives, all made in-process.

#include <filesystem>
#include <string>

#include "core/run_tables.hpp"
#include "input/reader_options.hpp"

// The letter file and the labels table of the data, as convert writes them.
std::string letter_file_text(const GenotypeData& data);
std::string labels_table_text(const GenotypeData& data);

// The report of a run over the data at alpha, with a fixed header line
// (input "in", a fixed date), so that reports of two inputs compare whole.
std::string report_text(GenotypeData data, float alpha = 0.142857f);

// The full path of a file under tests/input/fixtures.
std::filesystem::path fixture(const std::string& name);

// The message of the Failure that reading path with options throws, with
// its status before it ("1 fourfold: ..."), or "no failure".
std::string read_refusal(const std::string& path, const ReaderOptions& options);
