#pragma once

#include <cstdint>
#include <vector>

#include "genotypes/alias_table.hpp"
#include "genotypes/replicate_random.hpp"
#include "genotypes/segregation_probability.hpp"
#include "genotypes/unordered_genotype.hpp"

// The genotype counts of one bootstrap replicate: the distinct genotypes
// drawn (in no set order) with their numbers of individuals, and the
// copies of each allele among them.
struct ReplicateCounts {
    std::vector<UnorderedGenotype> genotypes;
    std::vector<int> counts;
    std::vector<int> allele_copies;  // by allele number
};

// Draws samples of N individuals from a model at fixed allele frequencies.
//
// With few alleles every individual is one draw from the model's genotype
// probabilities (an alias table over the C(A + 3, 4) genotypes). With many
// the table would outgrow the work, and the individual is drawn as the
// model says it is made: under Ce four independent copies; under Cd two
// gametes, each with probability m one allele drawn and doubled, else two
// independent alleles. Both give the same distribution of samples.
class ReplicateSampler {
public:
    // The genotype table is used up to this many genotypes (16 alleles).
    static constexpr std::uint32_t genotype_table_limit = 3876;

    enum class Method { automatic, genotype_table, gametes };

    ReplicateSampler(SegregationModel model, const std::vector<double>& frequencies, double m,
                     Method method = Method::automatic);

    // Replaces `out` by a sample of n individuals.
    void draw(int n, ReplicateRandom& random, ReplicateCounts& out);

    bool uses_genotype_table() const { return by_genotype_; }

private:
    UnorderedGenotype draw_individual(ReplicateRandom& random) const;

    SegregationModel model_;
    int alleles_;
    double m_;
    bool by_genotype_;
    AliasTable table_;  // over genotypes (by rank) or over alleles
    std::vector<UnorderedGenotype> genotype_of_rank_;
    std::vector<int> count_of_rank_;  // all zero between draws
    std::vector<std::uint32_t> ranks_met_;  // room for every genotype and one more
};
