// The alleles table labels each allele with what the input called it: the
// VCF fixture's sequences, and the letter itself for a letter file.

#include <gtest/gtest.h>
#include <sstream>

#include "input/read_genotypes.hpp"
#include "report/tables.hpp"
#include "run/analysis.hpp"
#include "support/genotype_data.hpp"

namespace {

// locus:allele=label of every row of the alleles table.
std::string labels_of_rows(GenotypeData data)
{
    RunTables tables;
    tables.input = std::move(data);
    take_allele_census(tables);
    analyse(tables, 0.142857f);
    std::string text;
    append_allele_rows(text, "all", tables);
    std::istringstream rows(text);
    std::string row, seen;
    while (std::getline(rows, row)) {
        std::istringstream cells(row);
        std::string population, locus, allele, label;
        std::getline(cells, population, '\t');
        std::getline(cells, locus, '\t');
        std::getline(cells, allele, '\t');
        std::getline(cells, label, '\t');
        seen += locus + ":" + allele + "=" + label + " ";
    }
    return seen;
}

TEST(TableLabels, AllelesAreLabelledAsTheInputNamedThem)
{
    EXPECT_EQ(labels_of_rows(read_genotypes(fixture("small.vcf").string(), ReaderOptions{})),
              "snp1:A=A snp1:B=G chr1_250:A=C chr1_250:B=T chr1_250:C=G ms2:A=TA ms2:B=T ms2:C=TAA ms2:D=TAAA "
              "ms2:E=TAAAA mono:A=G ");
    EXPECT_EQ(labels_of_rows(read_genotypes(fixture("plain.txt").string(), ReaderOptions{})),
              "L1:A=A L1:B=B L1:C=C L1:D=D L2:A=A L2:B=B L2:a=a L2:b=b L2:c=c L2:d=d ");
}

}  // namespace
