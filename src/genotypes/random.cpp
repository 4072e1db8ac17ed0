/*
 * Advances one file-wide generator state, starting at 1, that callers can read, set or put back.
 */
#include "genotypes/random.hpp"

namespace {
std::uint32_t state = 1;
}

int next_random()
{
    state = state * lcg::multiplier + lcg::increment;  // modulo 2^32
    return lcg::output(state);
}

std::uint32_t random_state() { return state; }
void set_random_state(std::uint32_t new_state) { state = new_state; }
void reset_random_state() { state = 1; }
