#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The kinds of genotype file the program reads.
enum class InputFormat {
    letters,  // header of locus names, four allele symbols per locus per individual
    vcf,      // VCF or BCF, plain or compressed, read through htslib
    dosage,   // one row per marker, one column per individual, 0 to 4 copies of B
    sizes,    // one row per individual, allele sizes of each locus
};

// How the genotype file is read: every option of the command line that
// concerns reading. The defaults read a letter file as the dialogue does.
struct ReaderOptions {
    // --format; unset: from the file name (format_from_file_name).
    std::optional<InputFormat> format;
    // --names: the first field of every individual line of a letter file is
    // the individual's name.
    bool names = false;
    // --populations FILE and --unassigned skip: read by the population
    // functions (populations.hpp), not by read_genotypes.
    std::string populations_file;
    bool skip_unassigned = false;
    // --pop-column NAME: the column of a size table that holds each
    // individual's population.
    std::string pop_column;
    // --ignore-columns a,b,...: columns of a size table that are skipped.
    std::vector<std::string> ignore_columns;
    // --partial missing: a genotype with some copies not scored is missing
    // (size tables and VCF), instead of typed with those copies unscored.
    bool partial_missing = false;
    // --other-ploidy missing: a genotype of another number of copies is
    // missing (and counted), instead of refused.
    bool other_ploidy_missing = false;
    // --labels FILE: allele labels for a letter file (locus, allele, label).
    std::string labels_file;
    // --threads N: the lines of a letter file are swept on up to N threads.
    int threads = 1;
    // The run needs only each locus's tallies, not the genotype matrix (no
    // populations, no exact tests, no estimate of alpha, no conversion): a
    // letter file is then tallied as it is read (GenotypeFile::read_tallied),
    // and a VCF or dosage file site by site (SiteGenotypes).
    bool tallies_only = false;
};

// The format a file's name implies: .vcf, .vcf.gz and .bcf (any case) are
// VCF, everything else a letter file.
InputFormat format_from_file_name(std::string_view path);

// The format named on the command line ("letters", "vcf", "dosage",
// "sizes"), or nothing for another word.
std::optional<InputFormat> format_named(std::string_view word);
std::string_view format_name(InputFormat format);

// The format a run reads: the one given, else the one of the file name.
InputFormat resolved_format(const std::string& path, const ReaderOptions& options);

// --ignore-columns's value, split at commas (empty parts dropped).
std::vector<std::string> split_column_list(std::string_view list);

// The options that the arguments alone show cannot be used together: each
// reader option with a format it does not apply to, and --populations where
// the input has no individual names. Returns the problem as the text of a
// usage error ("--pop-column is for --format sizes"), or empty when the
// options fit. The run layer prints it as a usage error (status 2).
std::string reader_options_problem(const ReaderOptions& options, InputFormat format);
