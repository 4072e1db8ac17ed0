#pragma once

#include <string>

#include "core/run_tables.hpp"
#include "input/reader_options.hpp"

// A VCF or BCF file (plain, gzip or bgzip compressed), read through htslib.
// Every site is a locus, named by its ID, or CHROM_POS where the ID is '.';
// its alleles REF, ALT1, ALT2, ... are the letters A, B, C, ... (at most 52)
// and labelled with their sequences. Every sample is an individual, named
// as in the header. A sample's GT must give 4 copies; its allele indices
// become letters written in letter order, scored copies first, so 0/1/0/1
// and 1/1/0/0 are one genotype and a partly scored GT stays typed (or is
// missing with partial_missing). A GT without any scored copy is a missing
// genotype whatever its ploidy; one of another ploidy is refused, or missing
// and counted with other_ploidy_missing. Filtering sites is left to the
// tools made for it (bcftools view), and so is joining a multi-allelic site
// split over several records (bcftools norm -m+): two sites with one name
// are refused.
// The file at path is named name in messages.
GenotypeData read_vcf(const std::string& path, const std::string& name, const ReaderOptions& options);
