#pragma once

// The small files of every format under tests/input/fixtures, each with the
// letter file and the labels table it must give. The readers' tests and
// convert's round trip both go through this one table.

#include <ostream>
#include <string>
#include <vector>

#include "input/reader_options.hpp"

struct ReaderFixture {
    std::string name;      // the test's name
    std::string file;      // under tests/input/fixtures
    ReaderOptions options;
    std::string letters;   // the letter file it must give
    std::string labels;    // and the labels table
};

inline void PrintTo(const ReaderFixture& fixture, std::ostream* out) { *out << fixture.name; }

inline ReaderOptions options_for(InputFormat format)
{
    ReaderOptions options;
    options.format = format;
    return options;
}

inline std::vector<ReaderFixture> reader_fixtures()
{
    std::vector<ReaderFixture> cases;
    cases.push_back({"vcf", "small.vcf", ReaderOptions{}, "small.vcf.letters", "small.vcf.labels.tsv"});
    cases.push_back({"dosage_csv", "dosage.csv", options_for(InputFormat::dosage), "dosage.csv.letters",
                     "dosage.csv.labels.tsv"});
    cases.push_back({"dosage_strings_tsv_cr", "dosage_strings.tsv", options_for(InputFormat::dosage),
                     "dosage_strings.tsv.letters", "dosage_strings.tsv.labels.tsv"});
    ReaderOptions repeat = options_for(InputFormat::sizes);
    repeat.pop_column = "site";
    cases.push_back({"sizes_name_repeated", "sizes_repeat.csv", repeat, "sizes.letters", "sizes.labels.tsv"});
    ReaderOptions blank = options_for(InputFormat::sizes);
    blank.ignore_columns = {"note"};
    cases.push_back({"sizes_blank_names_tsv_crlf", "sizes_blank.tsv", blank, "sizes.letters", "sizes.labels.tsv"});
    cases.push_back({"sizes_suffixes_cr", "sizes_suffix.csv", options_for(InputFormat::sizes), "sizes.letters",
                     "sizes.labels.tsv"});
    cases.push_back({"sizes_slashes", "sizes_slash.csv", options_for(InputFormat::sizes), "sizes.letters",
                     "sizes.labels.tsv"});
    ReaderOptions partial = options_for(InputFormat::sizes);
    partial.partial_missing = true;
    cases.push_back({"sizes_partial_missing", "sizes_slash.csv", partial, "sizes_partial_missing.letters",
                     "sizes_partial_missing.labels.tsv"});
    cases.push_back({"letters", "plain.txt", ReaderOptions{}, "plain.txt.letters", "names.txt.labels.tsv"});
    ReaderOptions named;
    named.names = true;
    cases.push_back({"letters_with_names", "names.txt", named, "names.txt.letters", "names.txt.labels.tsv"});
    return cases;
}
