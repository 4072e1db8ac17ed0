// The scan of a locus's draws on any number of threads and with any vector
// unit: the genotypes found, their order, the number of draws and the
// generator's state afterwards are those of one scan draw after draw. And
// the pieces that make it possible: the generator's leap over many steps
// and the allele rows in integer arithmetic.

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "core/vector_unit.hpp"
#include "genotypes/draw_scan.hpp"
#include "genotypes/generator_leap.hpp"
#include "genotypes/genotype_draws.hpp"
#include "support/vector_units.hpp"
#include "genotypes/locus_discovery.hpp"
#include "genotypes/two_allele_runs.hpp"

namespace {

TEST(GeneratorLeap, SameStateAsSteppingOneByOne)
{
    for (const std::uint64_t steps : {0u, 1u, 2u, 3u, 4u, 17u, 1000u, 65539u, 4000037u}) {
        SCOPED_TRACE("steps " + std::to_string(steps));
        RandomGenerator stepped;
        stepped.set_state(987654321u);
        for (std::uint64_t k = 0; k < steps; ++k)
            stepped.next();
        EXPECT_EQ(GeneratorLeap::of_steps(steps)(987654321u), stepped.state());
    }
    EXPECT_EQ(GeneratorLeap::of_draws(5)(1u), GeneratorLeap::of_steps(20)(1u));
}

TEST(DrawRows, IntegerArithmeticGivesTheTableOfEveryNumberOfAlleles)
{
    for (int alleles = 1; alleles <= 52; ++alleles) {
        const DrawTable table = make_draw_table(0, alleles);
        const DrawRowFactors factors(alleles);
        for (std::uint32_t t = 0; t < lcg::output_count; ++t)
            ASSERT_EQ(draw_row_in_integers(t, factors), table[t]) << "A = " << alleles << ", t = " << t;
    }
}

struct Outcome {
    std::vector<std::uint32_t> drawn;
    std::int64_t draws;
    std::uint32_t state_after;
};

Outcome discover(int alleles, std::uint32_t start, const ScanMachine& machine, bool rows_in_integers = true)
{
    const DrawTable table = make_draw_table(0, alleles);
    RandomGenerator generator;
    generator.set_state(start);
    FoundGenotypes record;
    Outcome outcome;
    outcome.draws = discover_locus(DrawSource{table.data(), alleles, rows_in_integers}, possible_genotype_count(alleles),
                                   generator, machine, record, outcome.drawn);
    outcome.state_after = generator.state();
    return outcome;
}

// The units whose scans differ: draw by draw, and the wide scans, each
// checked to be there (a build without the version of a unit would run
// narrower code).
std::vector<VectorUnit> units_here()
{
    std::vector<VectorUnit> units;
    for (const VectorUnit unit : vector_units_here())
        if (unit == VectorUnit::basic || draw_scan_detail::wide_scan(unit) != nullptr)
            units.push_back(unit);
        else
            EXPECT_LT(unit, VectorUnit::avx2) << "no wide scan for " << vector_unit_name(unit);
    return units;
}

TEST(DiscoverLocus, EveryThreadCountAndVectorUnitFindsWhatOneDrawAfterAnotherFinds)
{
    struct Case {
        int alleles;
        std::uint32_t start;
    };
    // Few alleles end within the first draws, which one thread scans; 12 and
    // more alleles go through many stretches on several threads, and 36
    // alleles (82,251 genotypes) first through the draws that every thread
    // scans a slice of, for 2, 3 and 8 threads.
    const Case cases[] = {{1, 1u}, {2, 1u}, {3, 4242u}, {7, 1u}, {12, 3141592653u}, {20, 1u}, {26, 99u}, {36, 7u}};
    for (const Case& c : cases) {
        const Outcome expected = discover(c.alleles, c.start, ScanMachine{1, VectorUnit::basic});
        ASSERT_EQ(expected.drawn.size(), static_cast<std::size_t>(possible_genotype_count(c.alleles)));
        for (const VectorUnit unit : units_here())
            for (const int threads : {1, 2, 3, 8}) {
                SCOPED_TRACE("A = " + std::to_string(c.alleles) + ", " + vector_unit_name(unit) + ", " +
                             std::to_string(threads) + " threads");
                const Outcome outcome = discover(c.alleles, c.start, ScanMachine{threads, unit});
                EXPECT_EQ(outcome.draws, expected.draws);
                EXPECT_EQ(outcome.state_after, expected.state_after);
                EXPECT_EQ(outcome.drawn, expected.drawn);
            }
    }
}

// Draw after draw as the definition reads: four results, their rows, the
// genotype (rows as a multiset) kept at its first draw.
Outcome discover_by_definition(int alleles, std::uint32_t start)
{
    const DrawTable table = make_draw_table(0, alleles);
    RandomGenerator generator;
    generator.set_state(start);
    std::vector<std::vector<unsigned>> met;
    Outcome outcome{{}, 0, 0};
    while (static_cast<int>(met.size()) < possible_genotype_count(alleles)) {
        unsigned rows[4];
        for (unsigned& row : rows)
            row = table[static_cast<std::size_t>(generator.next())];
        ++outcome.draws;
        std::vector<unsigned> multiset(rows, rows + 4);
        std::sort(multiset.begin(), multiset.end());
        if (std::find(met.begin(), met.end(), multiset) != met.end())
            continue;
        met.push_back(multiset);
        outcome.drawn.push_back(rows[0] | rows[1] << 8 | rows[2] << 16 | rows[3] << 24);
    }
    outcome.state_after = generator.state();
    return outcome;
}

// Loci of one, two and three alleles (the first two drawn one draw after
// another with their genotypes as bits of a word) from many starting
// states find what the definition finds.
TEST(DiscoverLocus, FewAllelesFindWhatTheDefinitionFinds)
{
    for (const int alleles : {1, 2, 3})
        for (std::uint32_t start = 1; start < 4000000000u; start += 397000001u) {
            SCOPED_TRACE("A = " + std::to_string(alleles) + ", start " + std::to_string(start));
            const Outcome expected = discover_by_definition(alleles, start);
            const Outcome outcome = discover(alleles, start, ScanMachine{1, widest_vector_unit()});
            EXPECT_EQ(outcome.drawn, expected.drawn);
            EXPECT_EQ(outcome.draws, expected.draws);
            EXPECT_EQ(outcome.state_after, expected.state_after);
        }
}

TEST(DiscoverLocus, RowsFromTheTableAloneWhereIntegersDoNotApply)
{
    // A locus whose rows stand past the exact row limit scans with its own
    // table; the wide scans stand aside and the outcome is the same.
    const Outcome expected = discover(9, 77u, ScanMachine{1, VectorUnit::basic});
    const Outcome outcome = discover(9, 77u, ScanMachine{4, widest_vector_unit()}, false);
    EXPECT_EQ(outcome.draws, expected.draws);
    EXPECT_EQ(outcome.state_after, expected.state_after);
    EXPECT_EQ(outcome.drawn, expected.drawn);
}

// A run of loci of no, one and two alleles found at once gives each locus
// the genotypes, in order, that finding them one locus after another gives,
// and leaves the generator where that leaves it: for a run of one locus,
// of a few, and of thousands (whose draws are made in several turns), from
// several starting states and on one and three threads.
TEST(DiscoverTwoAlleleRun, FindsWhatOneLocusAfterAnotherFinds)
{
    const int pattern[] = {5, 5, 1, 5, 0, 5, 5, 5, 1, 1, 5, 0, 0, 5};
    const DrawTable one = make_draw_table(0, 1), two = make_draw_table(0, 2);
    // The last run: loci of one allele, which take a draw each but are not
    // counted in the draws made ahead, so that loci of two start at and
    // near the end of the draws on hand, again and again.
    for (const std::size_t loci : {std::size_t{1}, std::size_t{9}, std::size_t{3000}, std::size_t{30000}})
        for (const std::uint32_t start : {1u, 2718281828u, 4294967295u}) {
            std::vector<int> counts;
            for (std::size_t k = 0; k < loci; ++k)
                counts.push_back(loci == 1       ? 5
                                 : loci == 30000 ? (k % 37 == 0 ? 5 : 1)
                                                 : pattern[(k * 5 + start % 7) % std::size(pattern)]);
            RandomGenerator one_by_one;
            one_by_one.set_state(start);
            std::vector<std::uint32_t> expected;
            std::int64_t expected_draws = 0;
            for (const int count : counts) {
                const int alleles = count == 5 ? 2 : count;
                FoundGenotypes record;
                std::vector<std::uint32_t> locus;
                expected_draws += discover_locus(DrawSource{(alleles == 2 ? two : one).data(), alleles, true}, count,
                                                 one_by_one, ScanMachine{1, VectorUnit::basic}, record, locus);
                expected.insert(expected.end(), locus.begin(), locus.end());
            }
            for (const int threads : {1, 3}) {
                SCOPED_TRACE(std::to_string(loci) + " loci, start " + std::to_string(start) + ", " +
                             std::to_string(threads) + " threads");
                RandomGenerator generator;
                generator.set_state(start);
                // Added after what the list holds already.
                std::vector<std::uint32_t> drawn{7u};
                EXPECT_EQ(discover_two_allele_run(two.data(), counts, generator, threads, drawn), expected_draws);
                ASSERT_FALSE(drawn.empty());
                EXPECT_EQ(drawn.front(), 7u);
                drawn.erase(drawn.begin());
                EXPECT_EQ(generator.state(), one_by_one.state());
                EXPECT_EQ(drawn, expected);
            }
        }
}

}  // namespace
