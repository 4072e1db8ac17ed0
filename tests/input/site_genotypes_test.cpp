#include "input/site_genotypes.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

#include "core/symbols.hpp"
#include "core/tally/genotype_tally.hpp"

namespace {

// The tally of one locus of the matrix, the plain way: the typed genotypes
// in order of first appearance with their carriers, and the letters of every
// individual's copies.
struct Reference {
    GenotypeTally tally;
    std::uint64_t letters = 0;
};

Reference tally_of_column(const CharMatrix& matrix, int individuals, int locus)
{
    Reference made;
    std::unordered_map<std::uint32_t, std::size_t> place;
    for (int i = 1; i <= individuals; ++i) {
        const char* copies = matrix[i].data() + 4 * (locus - 1);
        made.letters |= letters_of_genotype(reinterpret_cast<const unsigned char*>(copies));
        if (copies[0] == '.')
            continue;
        const std::uint32_t key = genotype_key(copies);
        const auto [at, first] = place.try_emplace(key, made.tally.keys.size());
        if (first) {
            made.tally.keys.push_back(key);
            made.tally.counts.push_back(0);
        }
        ++made.tally.counts[at->second];
    }
    return made;
}

// Sites of both kinds, narrow (A, B, C and '.', partly scored too) and wide
// (letters up to L), written into each store alike: one narrow site shows
// every one of the 256 codes, another a letter only among untyped
// individuals. Enough individuals that a few sites fill a block, so the
// tallied store tallies and reuses it many times.
void add_sites(SiteGenotypes& store, int individuals, int sites)
{
    std::mt19937 random(7);
    const char narrow_symbol[4] = {'A', 'B', 'C', '.'};
    for (int s = 0; s < sites; ++s) {
        if (s % 3 == 2) {
            char* copies = store.add_wide_site();
            for (int i = 0; i < 4 * individuals; ++i) {
                const auto pick = static_cast<int>(random() % 13);
                copies[i] = pick == 12 ? '.' : static_cast<char>('A' + pick);
            }
            continue;
        }
        std::uint8_t* codes = store.add_narrow_site();
        for (int i = 0; i < individuals; ++i) {
            char copies[4];
            for (int c = 0; c < 4; ++c)
                copies[c] = s == 0 ? narrow_symbol[(i >> (2 * c)) & 3] : narrow_symbol[random() % (s % 2 == 0 ? 4 : 2)];
            // At site 1 the letter C is met only among untyped individuals.
            if (s == 1 && i % 1000 == 999)
                copies[0] = '.', copies[2] = 'C';
            codes[i] = SiteGenotypes::narrow_code(copies);
        }
    }
}

TEST(SiteGenotypes, TalliedSitesGiveTheTalliesOfTheirMatrix)
{
    constexpr int individuals = 200000;  // a narrow site 200 kB, a wide one 800 kB, a block 4 MiB
    constexpr int sites = 61;
    SiteGenotypes kept(individuals);
    add_sites(kept, individuals, sites);
    const CharMatrix matrix = kept.take_matrix();

    for (const int threads : {1, 3}) {
        SCOPED_TRACE(threads);
        SiteGenotypes tallied(individuals, true, threads);
        add_sites(tallied, individuals, sites);
        ASSERT_EQ(tallied.site_count(), sites);
        const ReadTallies read = tallied.take_tallies();
        ASSERT_EQ(read.group.first_locus, 1);
        ASSERT_EQ(read.group.last_locus, sites);
        ASSERT_EQ(read.group.tallies.size(), static_cast<std::size_t>(sites));
        ASSERT_EQ(read.letters_met.size(), static_cast<std::size_t>(sites) + 1);
        for (int locus = 1; locus <= sites; ++locus) {
            SCOPED_TRACE(locus);
            const Reference expected = tally_of_column(matrix, individuals, locus);
            EXPECT_EQ(read.group.of(locus).keys, expected.tally.keys);
            EXPECT_EQ(read.group.of(locus).counts, expected.tally.counts);
            EXPECT_EQ(read.letters_met[static_cast<std::size_t>(locus)], expected.letters);
        }
    }
}

}  // namespace
