// The original files of the real data sets, read by the readers without a
// hand-written converter: the willow microsatellite sizes (FR_Genotype.csv)
// and the potato SNP genotype strings (GWASpoly_TableS1.csv). Each gives
// the loci, allele numbers and allele maps its description in the shared
// folder states, and the letter file made from it by the shared converter
// is reproduced locus for locus.

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>

#include "input/populations.hpp"
#include "input/read_genotypes.hpp"
#include "run/analysis.hpp"
#include "support/genotype_data.hpp"
#include "support/run_binary.hpp"

namespace fs = std::filesystem;

namespace {

fs::path real_file(const std::string& name)
{
    return shared_dir().empty() ? fs::path() : shared_dir() / "data" / "real" / name;
}

// A of every locus, as the census counts it.
std::vector<int> allele_numbers(GenotypeData data)
{
    RunTables tables;
    tables.input = std::move(data);
    take_allele_census(tables);
    std::vector<int> numbers;
    for (int k = 1; k <= tables.locus_count(); ++k)
        numbers.push_back(allele_count(tables.locus_stats, k));
    return numbers;
}

std::vector<std::string> column_of(const GenotypeData& data, int locus)
{
    std::vector<std::string> genotypes;
    for (int i = 1; i <= data.individual_count; ++i)
        genotypes.emplace_back(&data.genotypes[i][4 * locus - 3], 4);
    return genotypes;
}

TEST(RealDataReaders, WillowAlleleSizes)
{
    const fs::path source = real_file("FR_Genotype.csv");
    if (source.empty() || !fs::exists(source))
        GTEST_SKIP() << "no real data next to the project (../shared/data/real/FR_Genotype.csv)";
    ReaderOptions options;
    options.format = InputFormat::sizes;
    options.ignore_columns = {"mother", "gender"};
    options.pop_column = "popn";
    options.partial_missing = true;
    const GenotypeData data = read_genotypes(source.string(), options);

    // 139 rows, one of them (2207) without any data, which the converter
    // dropped; every row is in population FR.
    EXPECT_EQ(data.individual_count, 139);
    EXPECT_EQ(data.names, (LocusNames{"", "SB85", "SB101", "SB243", "CT24", "CT52", "SB207", "SB24"}));
    const PopulationPlan plan = plan_populations_from_column(data);
    EXPECT_EQ(plan.names, std::vector<std::string>{"FR"});
    EXPECT_EQ(allele_numbers(population_data(data, plan, 0)), (std::vector<int>{3, 3, 5, 7, 12, 2, 12}));
    const std::map<int, std::string> sizes = {
        {1, "100 103 106"},
        {2, "179 186 187"},
        {3, "109 117 120 123 126"},
        {4, "308 311 312 316 317 318 319"},
        {5, "265 266 267 271 282 286 287 301 303 306 307 329"},
        {6, "105 110"},
        {7, "150 153 158 160 166 169 189 198 201 217 219 233"},
    };
    for (const auto& [locus, expected] : sizes) {
        std::string got;
        for (int letter = 0; letter < data.labels.labelled_count(locus); ++letter) {
            if (letter > 0)
                got += ' ';
            got += data.labels.label(locus, letter);
        }
        EXPECT_EQ(got, expected) << data.names[static_cast<std::size_t>(locus)];
    }

    // Without the individual with no data, the genotypes are those of the
    // converted letter file; with it, the report is that of the letter
    // file too, as an individual typed nowhere counts nowhere.
    const fs::path converted = real_file("salix_cinerea.txt");
    if (!fs::exists(converted))
        return;
    const GenotypeData letters = read_genotypes(converted.string(), ReaderOptions{});
    ASSERT_EQ(letters.individual_count, 138);
    int checked = 0;
    for (int i = 1; i <= data.individual_count; ++i) {
        const std::string row(&data.genotypes[i][1], 28);
        if (row == std::string(28, '.'))
            continue;
        ++checked;
        ASSERT_LE(checked, 138);
        EXPECT_EQ(row, std::string(&letters.genotypes[checked][1], 28))
            << "individual " << data.individual_names[static_cast<std::size_t>(i)];
    }
    EXPECT_EQ(checked, 138);
    EXPECT_EQ(first_difference(report_text(read_genotypes(converted.string(), ReaderOptions{})),
                               report_text(read_genotypes(source.string(), options))),
              "");
}

TEST(RealDataReaders, PotatoGenotypeStrings)
{
    const fs::path source = real_file("GWASpoly_TableS1.csv");
    const fs::path loci = real_file("potato_gwaspoly_loci.tsv");
    const fs::path converted = real_file("potato_gwaspoly.txt");
    if (source.empty() || !fs::exists(source) || !fs::exists(loci) || !fs::exists(converted))
        GTEST_SKIP() << "no real data next to the project (../shared/data/real/GWASpoly_TableS1.csv)";
    ReaderOptions options;
    options.format = InputFormat::dosage;
    const GenotypeData data = read_genotypes(source.string(), options);
    EXPECT_EQ(data.individual_count, 221);
    ASSERT_EQ(data.locus_count(), 3522);

    // 3521 polymorphic SNPs and one with a single nucleotide.
    const std::vector<int> numbers = allele_numbers(read_genotypes(source.string(), options));
    EXPECT_EQ(std::count(numbers.begin(), numbers.end(), 2), 3521);
    EXPECT_EQ(std::count(numbers.begin(), numbers.end(), 1), 1);

    // The 30 loci the converter chose: the same genotypes, and the
    // nucleotides it lists as A and B are the labels.
    std::map<std::string, int> locus_of;
    for (int k = 1; k <= data.locus_count(); ++k)
        locus_of[data.names[static_cast<std::size_t>(k)]] = k;
    const GenotypeData letters = read_genotypes(converted.string(), ReaderOptions{});
    ASSERT_EQ(letters.locus_count(), 30);
    std::ifstream table(loci);
    std::string line;
    std::getline(table, line);
    int chosen = 0;
    while (std::getline(table, line)) {
        std::istringstream cells(line);
        std::string name, original, chrom, position, allele_a, allele_b;
        cells >> name >> original >> chrom >> position >> allele_a >> allele_b;
        SCOPED_TRACE(original);
        ++chosen;
        ASSERT_EQ(letters.names[static_cast<std::size_t>(chosen)], name);
        ASSERT_EQ(locus_of.count(original), 1u);
        const int k = locus_of[original];
        EXPECT_EQ(column_of(data, k), column_of(letters, chosen));
        EXPECT_EQ(data.labels.label(k, 0), allele_a);
        EXPECT_EQ(data.labels.label(k, 1), allele_b);
    }
    EXPECT_EQ(chosen, 30);
}

}  // namespace
