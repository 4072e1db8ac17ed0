#pragma once

#include <cstdint>

// The pseudo-random generator that orders the enumeration of possible
// genotypes: a 32-bit linear congruential generator that starts at 1 with
// each analysis and is never reseeded, so that a locus's draws depend on how
// many draws the loci before it took. The enumeration carries one generator
// from locus to locus.
namespace lcg {
constexpr std::uint32_t multiplier = 1103515245u;
constexpr std::uint32_t increment = 12345u;
constexpr std::uint32_t first_state = 1;
// Bits 16 to 30 of the state: 0..32767.
constexpr int output(std::uint32_t state) { return static_cast<int>((state >> 16) & 0x7FFFu); }
constexpr int output_count = 32768;
}  // namespace lcg

class RandomGenerator {
public:
    // Advances the state (modulo 2^32) and returns its output.
    int next()
    {
        state_ = state_ * lcg::multiplier + lcg::increment;
        return lcg::output(state_);
    }

    std::uint32_t state() const { return state_; }
    void set_state(std::uint32_t state) { state_ = state; }

private:
    std::uint32_t state_ = lcg::first_state;
};
