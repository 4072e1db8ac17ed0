#pragma once

#include <cstdint>

#include "genotypes/segregation_probability.hpp"

// The pseudo-random numbers of the bootstrap replicates. Every locus and
// model draws from a stream of its own, started from (seed, locus, model)
// alone, so a P value never depends on which thread takes the locus or on
// the loci before it. The generator is SplitMix64, written here so that its
// output is fixed on every compiler and library.

constexpr std::uint64_t default_bootstrap_seed = 1;

// The SplitMix64 output function: a bijection of 64-bit words that mixes
// every input bit into every output bit.
constexpr std::uint64_t mix64(std::uint64_t z)
{
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
}

class ReplicateRandom {
public:
    explicit constexpr ReplicateRandom(std::uint64_t state) : state_(state) {}

    // The stream of one locus (numbered as in the file) and model.
    static constexpr ReplicateRandom for_locus(std::uint64_t seed, int locus, SegregationModel model)
    {
        const std::uint64_t model_tag = model == SegregationModel::ce ? 1 : 2;
        return ReplicateRandom(
            mix64(mix64(mix64(seed) ^ static_cast<std::uint64_t>(static_cast<std::uint32_t>(locus))) + model_tag));
    }

    constexpr std::uint64_t next()
    {
        state_ += 0x9E3779B97F4A7C15u;
        return mix64(state_);
    }

private:
    std::uint64_t state_;
};

// A draw that happens with probability p: the top 53 bits of a word read
// as a fraction below 1.
inline bool chance(std::uint64_t word, double p) { return static_cast<double>(word >> 11) * 0x1.0p-53 < p; }
