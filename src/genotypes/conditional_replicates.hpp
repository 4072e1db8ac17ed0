#pragma once

#include <cstdint>
#include <vector>

#include "genotypes/replicate_random.hpp"
#include "genotypes/replicate_sampler.hpp"
#include "genotypes/segregation_probability.hpp"
#include "genotypes/unordered_genotype_counts.hpp"

// Replicates of one locus drawn with its allele counts held fixed: the same
// n individuals, the same copies of every allele, arranged anew among them
// as the model would arrange them.
//
// Why: a replicate drawn from the model at the estimated frequencies has
// frequencies of its own, and G2 moves with them. In a sparse table (eight
// alleles, 330 genotypes, 50 individuals) the replicates' G2 then sits
// several units away from the data's, and the P values lean one way or the
// other (a fifth of a 0.05 test's rejections made, or twice them). Given
// the allele counts, G2 has nothing left to follow but how the copies are
// arranged, which is what the test is about.
//
// Under Ce the allele counts are all the data say about the frequencies,
// and every arrangement of the 4n copies into n individuals is equally
// likely: a replicate is a uniform shuffle of the copies, the classical
// exact test, whatever n.
//
// Under Cd the arrangement's probability also depends on the frequencies
// (through the doubled gametes), which stay at their estimates. The
// replicates come from a Metropolis chain over arrangements whose
// stationary law is the model's given the counts: a step swaps two copies
// of two individuals, taken at random, and is kept with probability
// min(1, w'/w), w being the product over the two individuals of P(genotype)
// / (orderings of its four copies). Besag and Clifford's parallel scheme
// (1989) makes the replicates exchangeable with the data, so the P value
// keeps its meaning however short the chain: a hub is reached from the
// data by `steps` steps, and every replicate by `steps` steps from the
// hub. (The chain is reversible, so walking forward from the data is
// walking backward.)
class ConditionalReplicates {
public:
    // Steps of the chain per individual, from the data to the hub and from
    // the hub to each replicate. The P value is valid for any number; more
    // steps make the replicates less alike, which could make the test
    // stronger. Two are enough: each individual is in about four swaps
    // proposed. On Ce data tested under Cd(1/7), N = 200, the share of loci
    // rejected was 0.29, 0.36, 0.40 and 0.41 with 1/2, 1, 2 and 8 steps per
    // individual for two alleles (most proposals swap two copies of one
    // allele there), and the same from 1 to 16 steps for four, while the
    // time grows with the steps.
    static constexpr int steps_per_individual = 2;

    // `data` must have at least one individual and, under Cd, positive
    // probability for every genotype met. The hub is made with `random`.
    ConditionalReplicates(const UnorderedGenotypeCounts& data, SegregationModel model, double m,
                          ReplicateRandom& random);

    // Replaces `out` by a replicate; its allele copies are the data's.
    void draw(ReplicateRandom& random, ReplicateCounts& out);

private:
    // The state of the chain: each individual's four copies and the rank of
    // its genotype.
    struct Arrangement {
        std::vector<std::uint8_t> copies;
        std::vector<std::uint32_t> ranks;
    };

    double weight_of(std::uint32_t rank) const;
    std::uint32_t replaced(std::uint32_t rank, std::uint8_t out, std::uint8_t in) const;
    void walk(Arrangement& state, ReplicateRandom& random) const;
    template <typename Replaced, typename Weight>
    void walk_with(Arrangement& state, ReplicateRandom& random, Replaced replaced_rank, Weight weight) const;
    void count_shuffled(ReplicateCounts& out);
    void count_ranks(const std::vector<std::uint32_t>& ranks, ReplicateCounts& out);
    void add_met(std::uint32_t rank, std::size_t& met);
    void write_met(std::size_t met, ReplicateCounts& out);

    SegregationModel model_;
    double m_;
    std::vector<double> frequencies_;
    std::vector<int> allele_copies_;
    std::int64_t steps_ = 0;
    std::vector<UnorderedGenotype> genotype_of_rank_;
    // P(genotype) / orderings by rank, where the genotypes are few enough.
    std::vector<double> weight_of_rank_;
    // The table of replaced copies, up to eight alleles; null beyond.
    const std::uint16_t* replacement_ = nullptr;
    std::vector<std::uint8_t> copies_;  // Ce: the copies, shuffled in place
    Arrangement hub_;                   // Cd
    Arrangement state_;                 // Cd: the replicate being drawn
    std::vector<int> count_of_rank_;    // all zero between draws
    std::vector<std::uint32_t> ranks_met_;
};

// A whole number drawn uniformly from 0 .. n - 1 (n >= 1), with as many
// words of `random` as it takes (Lemire's method: almost always one).
std::uint64_t uniform_below(std::uint64_t n, ReplicateRandom& random);
