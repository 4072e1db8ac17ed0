#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "core/allele_labels.hpp"
#include "core/genotype_class.hpp"
#include "core/offset_containers.hpp"
#include "core/tally/read_tallies.hpp"
#include "core/zeroed_table.hpp"

// Everything the analyses of one run know lives in these tables, indexed
// from 1 like individuals, loci, alleles and classes. Each analysis fills
// some columns and later ones read them; the run driver owns them all in
// one RunTables and they go when it does.

// Columns of locus_stats, one row per locus; counts are whole-valued floats.
namespace col {
constexpr int N = 1;     // individuals typed at the locus
constexpr int A = 2;     // distinct allele letters at the locus
constexpr int Ai = 3;    // mean distinct alleles per typed individual
constexpr int G = 4;     // distinct observed genotypes
constexpr int Ho = 5;    // observed heterozygosity
constexpr int HeCe = 6;  // expected heterozygosity, chromosome segregation
constexpr int FCe = 7;   // fixation index, chromosome segregation
constexpr int HeCd = 8;  // expected heterozygosity, chromatid segregation
constexpr int FCd = 9;   // fixation index, chromatid segregation
constexpr int count = 9;
}  // namespace col

// Columns of allele_table, rows parallel to allele_symbols.
namespace allele {
constexpr int locus = 1;      // number of the locus owning the row
constexpr int frequency = 2;  // first the copy count, then the frequency
constexpr int column_count = 2;
}  // namespace allele

// Locus names as the header of the genotype file gives them, whole; entry k
// is locus k (entry 0 is unused so that loci count from 1 like every table).
using LocusNames = std::vector<std::string>;

// The genotypes of a run as the reader leaves them: matrix row i is
// the i-th individual, columns 4k-3 to 4k copies 1 to 4 of locus k; 1 to 3
// columns past the last whole locus belong to no locus.
//
// Besides the matrix, what the input says of its individuals and alleles.
// Each part moves with the data at the cost of a few pointers.
struct GenotypeData {
    int individual_count = 0;
    int column_count = 0;
    CharMatrix genotypes;
    LocusNames names;
    // What the reader found odd but read all the same, as complete message
    // lines ("fourfold: warning: FILE:LINE: ..."); the run layer shows them.
    std::vector<std::string> warnings;

    // Individual names (VCF samples, dosage columns, the name column of a
    // size table, the first field of a letter file read with names): entry
    // i for individual i, entry 0 unused. Empty when the input names none.
    std::vector<std::string> individual_names;
    // The population of each individual, where the table itself has a
    // population column: entry i for individual i, entry 0 unused. Empty
    // otherwise.
    std::vector<std::string> populations;
    // The original label of each letter of each locus.
    AlleleLabels labels;
    // Genotypes of another ploidy read as missing, when the user asked for
    // that instead of a refusal.
    std::int64_t other_ploidy_missing = 0;

    // Where the reader tallied the loci as it read them instead of filling
    // the matrix (genotypes is then empty): every locus's tally and letters.
    std::optional<ReadTallies> tallies;

    int locus_count() const { return column_count / 4; }
    bool has_individual_names() const { return !individual_names.empty(); }
};

// One model's goodness of fit at one locus.
struct ModelFit {
    double chi_square = 0.0;
    int category = 1;        // 1 (P > 0.05) to 6 (P < 0.001), for 4 degrees of freedom
    bool counts_ok = true;   // every expected count at least 5
    bool tested = true;      // false where nobody is typed or the sum is not finite
    // The classes whose expected count is above zero, less one; and the
    // chi-square's upper tail for that many degrees of freedom,
    // not-a-number where df is below 1 or the model is not tested.
    int df = 0;
    double p_value = 0.0;
    // The smallest expected count above zero; not-a-number where none is.
    float min_expected = 0.0f;
};

// Each locus's fit under one model, entry k for locus k (entry 0 unused).
// The room is taken without making the entries: the step that fits the
// loci makes each where it fills it, on every thread, since the fresh
// memory of a panel's hundreds of thousands of loci is slow to touch on
// one. Every entry is made before the table is read.
class ModelFits {
public:
    ModelFits() = default;
    explicit ModelFits(std::size_t count)
        : room_(count == 0 ? nullptr : std::make_unique_for_overwrite<std::byte[]>(count * sizeof(ModelFit))),
          count_(count)
    {
        if (count_ > 0)
            make(0);
    }

    // Entry k made afresh (the defaults of ModelFit).
    ModelFit& make(std::size_t k) { return *::new (room_.get() + k * sizeof(ModelFit)) ModelFit; }
    ModelFit& operator[](std::size_t k) { return entries()[k]; }
    const ModelFit& operator[](std::size_t k) const { return entries()[k]; }
    std::size_t size() const { return count_; }

private:
    static_assert(std::is_trivially_destructible_v<ModelFit>);
    ModelFit* entries() const { return std::launder(reinterpret_cast<ModelFit*>(room_.get())); }

    std::unique_ptr<std::byte[]> room_;
    std::size_t count_ = 0;
};

// The goodness-of-fit step's results: the observed and expected class
// counts (the class frequencies times N) and each locus's fit under both
// models, entry k for locus k.
struct FitTable {
    FloatMatrix observed_counts;
    FloatMatrix ce_counts;
    FloatMatrix cd_counts;
    ModelFits ce;
    ModelFits cd;
    bool all_counts_ok = true;
};

// The two summary rows over loci of locus_stats, entry j - 1 for column j.
struct LocusSummary {
    // Column means; for F(Ce) and F(Cd) the ratio pooled over loci,
    // 1 - sum of Ho / sum of He.
    std::array<double, col::count> means{};
    // Standard deviations over loci (F columns: of F times He, over the loci
    // whose He is not zero), rounded to single precision; empty where a
    // column has fewer than two values.
    std::array<std::optional<float>, col::count> spreads{};
};

// Whole numbers of individuals by class, entry column_of(c) for class c
// (entry 0 unused).
using ClassCounts = std::array<std::int64_t, genotype_class_count + 1>;

struct RunTables {
    GenotypeData input;
    int allele_total = 0;
    FloatMatrix locus_stats;          // [1..locus_count][1..col::count]
    FloatMatrix observed_class_freq;  // [1..locus_count][1..5], GenotypeClass order
    FloatMatrix ce_class_freq;
    FloatMatrix cd_class_freq;
    CharVector allele_symbols;        // [1..allele_total], one block of A rows per locus
    FloatMatrix allele_table;         // [1..allele_total][1..allele::column_count]
    // The copies counted for each allele row, as whole numbers: the table's
    // counts become frequencies, and are single-precision besides.
    ZeroedTable<std::int64_t> allele_copies;           // [1..allele_total]
    ZeroedTable<ClassCounts> observed_class_counts;    // [1..locus_count]
    FitTable fit;
    LocusSummary summary;

    int locus_count() const { return input.locus_count(); }
};

// A of a locus as every analysis reads it back: the stored whole-valued
// float truncated to an integer.
inline int allele_count(const FloatMatrix& locus_stats, int locus)
{
    return static_cast<int>(locus_stats[locus][col::A]);
}
