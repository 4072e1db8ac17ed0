#pragma once

#include <cstdint>

// The run's one pseudo-random generator, which orders the enumeration of
// possible genotypes: a 32-bit linear congruential generator starting at 1
// with the program and never reseeded, so that a locus's draws depend on how
// many draws the loci before it took.
//
// next_random advances the state and returns bits 16 to 30 of it, 0..32767.
int next_random();

std::uint32_t random_state();
void set_random_state(std::uint32_t state);
// The state a new process starts with; for runs that share one process (the
// tests, the fuzz target).
void reset_random_state();

namespace lcg {
constexpr std::uint32_t multiplier = 1103515245u;
constexpr std::uint32_t increment = 12345u;
constexpr int output(std::uint32_t state) { return static_cast<int>((state >> 16) & 0x7FFFu); }
}  // namespace lcg
