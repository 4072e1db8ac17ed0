// The genotype tally behind the allele counts and the observed genotypes:
// for every locus, its typed genotypes in order of first appearance with
// their carriers, whichever way the locus is counted (a table indexed by the
// genotype for few symbols, a hash for many or for bytes that are not
// symbols) and however the loci are grouped into passes.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "core/tally/few_symbol_kernels.hpp"
#include "core/tally/few_symbol_loci.hpp"
#include "core/tally/genotype_tally.hpp"
#include "core/tally/tally_store.hpp"
#include "core/tally/window_tally.hpp"
#include "core/offset_containers.hpp"
#include "core/vector_unit.hpp"
#include "support/reference_tally.hpp"
#include "support/vector_units.hpp"

namespace {

struct Matrix {
    Matrix(int individuals, int columns) : n(individuals), m(cmatrix(1, individuals, 1, columns)) {}
    int n;
    CharMatrix m;
};

GenotypeTally reference_tally(const Matrix& matrix, int locus) { return reference_tally(matrix.m, matrix.n, locus); }

// Every locus's tally in locus order, as tally_loci hands them over, with
// the symbol bounds given (by default, what each locus shows).
std::vector<GenotypeTally> tally_every_locus(const Matrix& matrix, int locus_count, int& passes, int threads = 1,
                                             std::vector<std::uint32_t> bounds = {})
{
    if (bounds.empty())
        bounds.assign(static_cast<std::size_t>(locus_count) + 1, 53);
    std::vector<GenotypeTally> all;
    std::vector<int> used(static_cast<std::size_t>(locus_count) + 1, 0);
    passes = 0;
    int next = 1;
    const TallySource source{matrix.n, locus_count, &matrix.m, &bounds};
    tally_loci(
        source, 1, threads,
        [&](const TallyGroup& group) {
            for (int locus = group.first_locus; locus <= group.last_locus; ++locus)
                ++used[static_cast<std::size_t>(locus)];
        },
        [&](TallyGroup& group) {
            EXPECT_EQ(group.first_locus, next);
            EXPECT_GE(group.last_locus, next);
            EXPECT_EQ(group.tallies.size(), static_cast<std::size_t>(group.last_locus - next + 1));
            all.insert(all.end(), group.tallies.begin(), group.tallies.end());
            next = group.last_locus + 1;
            ++passes;
        });
    EXPECT_EQ(next, locus_count + 1);
    for (int locus = 1; locus <= locus_count; ++locus)
        EXPECT_EQ(used[static_cast<std::size_t>(locus)], 1) << "locus " << locus;
    return all;
}

std::string symbols_of(const GenotypeTally& tally)
{
    std::string text;
    for (std::size_t k = 0; k < tally.keys.size(); ++k) {
        char copies[4];
        genotype_symbols(tally.keys[k], copies);
        text += std::string(copies, 4) + " " + std::to_string(tally.counts[k]) + "\n";
    }
    return text;
}

TEST(GenotypeTally, SmallCaseInOrderOfFirstAppearance)
{
    const std::vector<std::string> rows = {"AB..BBAA", ".BCDAAAA", "AB..BBAA", "BA..AAAA", "....BBAA"};
    Matrix matrix(5, 8);
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 8; ++j)
            matrix.m[i + 1][j + 1] = rows[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
    int passes = 0;
    const auto tallies = tally_every_locus(matrix, 2, passes);
    ASSERT_EQ(tallies.size(), 2u);
    EXPECT_EQ(symbols_of(tallies[0]), "AB.. 2\nBA.. 1\n");
    EXPECT_EQ(symbols_of(tallies[1]), "BBAA 3\nAAAA 2\n");
}

// Loci with 1 to 52 letters, '.' among copies 2 to 4, untyped individuals,
// letters and a byte that is no symbol first met far into the file: from
// individual 5001 on, the last three loci show more letters.
constexpr int mixed_alleles[] = {1, 2, 3, 12, 21, 22, 23, 30, 52, 5, 12, 12, 12, 12, 12, 12, 40, 2, 3, 20};
constexpr int mixed_locus_count = static_cast<int>(std::size(mixed_alleles));

Matrix mixed_matrix()
{
    const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    const int* alleles = mixed_alleles;
    const int later_alleles[] = {1, 2, 3, 12, 21, 22, 23, 30, 52, 5, 12, 12, 12, 12, 12, 12, 40, 5, 12, 30};
    const int locus_count = mixed_locus_count;
    const int individuals = 20000;
    Matrix matrix(individuals, 4 * locus_count);
    std::uint64_t state = 12345;
    auto next = [&state](std::uint64_t range) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        return (state >> 33) % range;
    };
    for (int i = 1; i <= individuals; ++i) {
        for (int locus = 1; locus <= locus_count; ++locus) {
            const auto a = static_cast<std::uint64_t>(i <= 5000 ? alleles[locus - 1] : later_alleles[locus - 1]);
            for (int copy = 0; copy < 4; ++copy) {
                // Skewed toward the first letters, so that rare genotypes
                // turn up late.
                char symbol = letters[next(1 + next(a))];
                if (copy > 0 && next(50) == 0)
                    symbol = '.';
                matrix.m[i][4 * locus - 3 + copy] = symbol;
            }
            if (next(20) == 0)
                matrix.m[i][4 * locus - 3] = '.';
        }
    }
    matrix.m[7777][4 * 10 - 3] = 'A';  // locus 10, typed, with a byte that is no symbol
    matrix.m[7777][4 * 10 - 1] = '?';
    return matrix;
}

// The mixed loci, with the bounds of the first 5000 individuals, which
// letters met later exceed (some pushing a locus past what is counted
// directly): every locus's tally equals the one-locus-at-a-time
// reference on any number of threads, and the loci took more than one pass.
TEST(GenotypeTally, EveryWayOfCountingMatchesTheReference)
{
    const int* alleles = mixed_alleles;
    const int locus_count = mixed_locus_count;
    const Matrix matrix = mixed_matrix();
    // The bounds of the first 5000 individuals' letters, and '.'.
    std::vector<std::uint32_t> bounds{1};
    for (int locus = 0; locus < locus_count; ++locus)
        bounds.push_back(static_cast<std::uint32_t>(alleles[locus]) + 1);
    for (const int threads : {1, 4}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        int passes = 0;
        const auto tallies = tally_every_locus(matrix, locus_count, passes, threads, bounds);
        ASSERT_EQ(tallies.size(), static_cast<std::size_t>(locus_count));
        EXPECT_GT(passes, 1);
        for (int locus = 1; locus <= locus_count; ++locus) {
            SCOPED_TRACE("locus " + std::to_string(locus));
            const GenotypeTally expected = reference_tally(matrix, locus);
            EXPECT_EQ(tallies[static_cast<std::size_t>(locus - 1)].keys, expected.keys);
            EXPECT_EQ(tallies[static_cast<std::size_t>(locus - 1)].counts, expected.counts);
        }
    }
}

// The tally of the matrix's rows as a file's reading hands them over,
// window_rows at a time.
ReadTallies tally_in_windows(const Matrix& matrix, int locus_count, int window_rows, int threads, VectorUnit widest)
{
    WindowTally tally(matrix.n, locus_count, threads, widest);
    CharMatrix window = cmatrix(1, window_rows, 1, 4 * locus_count);
    for (int first = 1; first <= matrix.n; first += window_rows) {
        const int rows = std::min(window_rows, matrix.n - first + 1);
        for (int row = 1; row <= rows; ++row)
            std::memcpy(window[row].data(), matrix.m[first + row - 1].data(), static_cast<std::size_t>(4 * locus_count));
        tally.add(window, rows);
    }
    EXPECT_GT(tally.bytes(), 0);
    return tally.finish();
}

void expect_reference_tallies(const ReadTallies& read, const Matrix& matrix, int locus_count)
{
    std::vector<std::uint64_t> letters(static_cast<std::size_t>(locus_count) + 1, 0);
    for (int locus = 1; locus <= locus_count; ++locus)
        letters[static_cast<std::size_t>(locus)] = reference_letters(matrix.m, matrix.n, locus);
    EXPECT_EQ(read.letters_met, letters);
    ASSERT_EQ(read.group.first_locus, 1);
    ASSERT_EQ(read.group.last_locus, locus_count);
    for (int locus = 1; locus <= locus_count; ++locus) {
        SCOPED_TRACE("locus " + std::to_string(locus));
        const GenotypeTally expected = reference_tally(matrix, locus);
        EXPECT_EQ(read.group.of(locus).keys, expected.keys);
        EXPECT_EQ(read.group.of(locus).counts, expected.counts);
    }
}

// The vector units here, each checked to count its groups of loci in lanes
// of its own width (a build without the version of a unit would run
// narrower code).
std::vector<VectorUnit> units_here()
{
    const std::vector<VectorUnit> units = vector_units_here();
    for (const VectorUnit unit : units)
        EXPECT_EQ(group_counter(unit).lanes, unit == VectorUnit::ssse3 || unit == VectorUnit::sse4 ? 4
                                             : unit == VectorUnit::avx2   ? 8
                                             : unit == VectorUnit::avx512 ? 16
                                                                          : 0)
            << vector_unit_name(unit);
    return units;
}

std::string shape_of(int window_rows, int threads, VectorUnit widest)
{
    return "windows of " + std::to_string(window_rows) + " rows, " + std::to_string(threads) + " threads, " +
           vector_unit_name(widest) + " vector unit";
}

// The tally made as a file is read, a window of rows at a time: the same
// tallies as the reference, and the letters met among all individuals
// (typed or not, however late), whatever the windows, the threads and the
// vector unit; the counters are sized from the first window's letters,
// which later windows outgrow.
TEST(WindowTally, EveryWindowingMatchesTheReference)
{
    Matrix matrix = mixed_matrix();
    const int locus_count = mixed_locus_count;
    // Two letters of locus 1 (elsewhere all A) only in an untyped
    // individual, long after the first windows.
    std::memcpy(&matrix.m[15000][1], ".Zz.", 4);
    for (const int window_rows : {1, 777, 5000, matrix.n})
        for (const int threads : {1, 4})
            for (const VectorUnit widest : units_here()) {
                SCOPED_TRACE(shape_of(window_rows, threads, widest));
                expect_reference_tallies(tally_in_windows(matrix, locus_count, window_rows, threads, widest),
                                         matrix, locus_count);
            }
}

// A panel of markers of one to three letters, counted several loci at a
// time where the processor can: loci whose first windows show fewer
// letters than later ones (a second, a third letter, a fifth symbol), letters only
// in an untyped individual, bytes that are no symbol (one of them 0), and
// runs of loci that fill no whole group, on either side of the chunks the
// threads take.
TEST(WindowTally, LociOfFewSymbolsMatchTheReference)
{
    const int locus_count = 600;
    // Not a whole number of the vector count's spells of ticks: some are
    // still ticked, not yet moved, as the count finishes.
    Matrix matrix(3007, 4 * locus_count);
    std::uint64_t state = 99;
    auto next = [&state](std::uint64_t range) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        return (state >> 33) % range;
    };
    const std::string pairs = "ABCTGAab";
    for (int i = 1; i <= matrix.n; ++i)
        for (int locus = 1; locus <= locus_count; ++locus) {
            const std::size_t pair = 2 * static_cast<std::size_t>(locus % 4);
            const std::uint64_t share = 1 + static_cast<std::uint64_t>(locus % 7);  // in 8
            for (int copy = 0; copy < 4; ++copy) {
                char symbol = pairs[pair + (next(8) < share ? 1 : 0)];
                if (locus % 17 == 0)  // one letter, and a rare second one late
                    symbol = pairs[pair + (i > 1200 && next(50) == 0 ? 1 : 0)];
                if (locus % 11 == 0 && i > 1500 && next(40) == 0)
                    symbol = 'Q';  // a third letter, late
                if (locus % 13 == 0 && i > 2500 && next(10) == 0)
                    symbol = "xyz"[next(3)];  // past four symbols
                if (copy > 0 && next(60) == 0)
                    symbol = '.';
                matrix.m[i][4 * locus - 3 + copy] = symbol;
            }
            if (next(30) == 0)
                matrix.m[i][4 * locus - 3] = '.';
        }
    std::memcpy(&matrix.m[2200][4 * 3 - 3], ".Zz.", 4);
    std::memcpy(&matrix.m[1800][4 * 17 - 3], "A?AA", 4);
    std::memcpy(&matrix.m[2800][4 * 300 - 3], "AA", 2);
    matrix.m[2800][4 * 300 - 1] = '\0';
    for (const int window_rows : {1, 1000, matrix.n})
        for (const int threads : {1, 3})
            for (const VectorUnit widest : units_here()) {
                SCOPED_TRACE(shape_of(window_rows, threads, widest));
                expect_reference_tallies(tally_in_windows(matrix, locus_count, window_rows, threads, widest),
                                         matrix, locus_count);
            }
}

// The room a chunk's counters are given before they are made
// (bytes_to_make) holds all they are made of, whatever the loci's symbols,
// the vector unit and the counters' budget: a list added to the counters
// and left out of the room would have every thread's heap grow a page at
// a time again.
TEST(FewSymbolLoci, RoomAskedHoldsWhatIsMade)
{
    const std::vector<std::uint32_t> bounds{1, 2, 3, 4, 5, 9, 3, 2, 1, 4, 2, 2};
    const int count = static_cast<int>(bounds.size());
    for (const std::int64_t most_table_counters : {std::int64_t{1} << 20, std::int64_t{100}})
        for (const VectorUnit widest : units_here()) {
            SCOPED_TRACE(vector_unit_name(widest));
            const FewSymbolLoci made(bounds.data(), count, most_table_counters, widest);
            EXPECT_GE(static_cast<std::int64_t>(
                          FewSymbolLoci::bytes_to_make(bounds.data(), count, most_table_counters, widest)),
                      made.bytes());
        }
}

}  // namespace

namespace {

GenotypeTally tally_of(std::vector<std::uint32_t> keys)
{
    GenotypeTally tally;
    tally.counts.assign(keys.size(), 1);
    tally.keys = std::move(keys);
    return tally;
}

// The store keeps groups that follow on from locus 1 while they fit its
// budget; after the first that does not, it keeps nothing more, so the
// observed genotypes find kept groups exactly where the allele counts left
// them and tally the rest afresh.
TEST(TallyStore, KeepsTheGroupsFromLocusOneWhileTheyFit)
{
    TallyStore store(3 * 8);  // three genotypes of 8 bytes each
    TallyGroup first{1, 1, {tally_of({1, 2})}};
    TallyGroup second{2, 3, {tally_of({3})}};
    TallyGroup too_big{4, 4, {tally_of({4, 5})}};
    TallyGroup small_again{5, 5, {tally_of({6})}};
    for (TallyGroup* group : {&first, &second, &too_big, &small_again})
        store.offer(*group);

    const TallyGroup* kept = store.group_at(1);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->last_locus, 1);
    EXPECT_EQ(kept->of(1).keys, (std::vector<std::uint32_t>{1, 2}));
    ASSERT_NE(store.group_at(2), nullptr);
    EXPECT_EQ(store.group_at(2)->last_locus, 3);
    EXPECT_EQ(store.group_at(4), nullptr);
    EXPECT_EQ(store.group_at(5), nullptr);
    EXPECT_EQ(too_big.tallies.size(), 1u) << "a group not kept stays with its owner";
}

TEST(TallyStore, KeepsNothingThatDoesNotStartAtLocusOne)
{
    TallyStore store(1 << 20);
    TallyGroup group{2, 2, {tally_of({1})}};
    store.offer(group);
    EXPECT_EQ(store.group_at(2), nullptr);
}

}  // namespace
