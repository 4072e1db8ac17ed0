#pragma once

#include <cstdint>

#include "genotypes/random.hpp"

// k steps of the generator at once. One step is state -> m state + i modulo
// 2^32, so k steps are state -> a state + c with a = m^k and
// c = i (m^(k-1) + ... + m + 1), found by squaring in log2(k) rounds. A scan
// can thus start anywhere along a locus's draws with the exact state the
// single pass would have there.
struct GeneratorLeap {
    std::uint32_t a = 1;
    std::uint32_t c = 0;

    std::uint32_t operator()(std::uint32_t state) const { return a * state + c; }

    // This leap after `first`: state -> a (first.a state + first.c) + c.
    constexpr GeneratorLeap after(GeneratorLeap first) const { return {a * first.a, a * first.c + c}; }

    static constexpr GeneratorLeap of_steps(std::uint64_t steps)
    {
        GeneratorLeap total;
        GeneratorLeap power{lcg::multiplier, lcg::increment};
        for (; steps != 0; steps >>= 1) {
            if ((steps & 1) != 0)
                total = power.after(total);
            power = power.after(power);
        }
        return total;
    }

    // The leap over `draws` genotype draws of four results each.
    static constexpr GeneratorLeap of_draws(std::int64_t draws) { return of_steps(4 * static_cast<std::uint64_t>(draws)); }
};
