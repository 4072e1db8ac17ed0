#include "input/site_genotypes.hpp"

#include <algorithm>
#include <bit>
#include <cstring>

#include "core/parallel.hpp"
#include "core/symbols.hpp"
#include "core/tally/locus_counter.hpp"

namespace {

constexpr std::size_t least_block = std::size_t{1} << 22;
constexpr int sites_per_tile = 64;

// The four symbols of each narrow code.
struct NarrowSymbols {
    char of[256][4];
    constexpr NarrowSymbols() : of()
    {
        constexpr char symbol[4] = {'A', 'B', 'C', static_cast<char>(unscored_copy)};
        for (int code = 0; code < 256; ++code)
            for (int copy = 0; copy < 4; ++copy)
                of[code][copy] = symbol[(code >> (2 * copy)) & 3];
    }
};
constexpr NarrowSymbols narrow_symbols;

// Sites tallied at once on a thread.
constexpr std::int64_t sites_per_tally_chunk = 16;

// A narrow code whose first copy is scored: a typed genotype.
constexpr bool typed_code(unsigned code) { return (code & 3u) != 3u; }

// The tally of a site of narrow codes: a counter for each of the 256 codes,
// the codes met in order of first appearance, and the letters of every
// individual's copies, typed or not.
void tally_narrow_site(const std::uint8_t* codes, int individuals, GenotypeTally& tally, std::uint64_t& met)
{
    std::int32_t counts[256] = {};
    std::uint8_t order[257];  // (one past the 256 codes: written before it is counted)
    int distinct = 0;
    for (int i = 0; i < individuals; ++i) {
        const std::uint8_t code = codes[i];
        order[distinct] = code;
        distinct += counts[code]++ == 0 ? 1 : 0;
    }
    std::uint64_t letters = 0;
    for (int k = 0; k < distinct; ++k) {
        const std::uint8_t code = order[k];
        const char* copies = narrow_symbols.of[code];
        letters |= letters_of_genotype(reinterpret_cast<const unsigned char*>(copies));
        if (!typed_code(code))
            continue;
        tally.keys.push_back(genotype_key(copies));
        tally.counts.push_back(counts[code]);
    }
    met = letters;
}

// The same for a site of four symbols an individual, counted as the tally
// of a locus of the matrix counts it.
void tally_wide_site(const unsigned char* copies, int individuals, GenotypeTally& tally, std::uint64_t& met)
{
    std::uint64_t letters = 0;
    for (int i = 0; i < individuals; ++i)
        letters |= letters_of_genotype(copies + std::size_t{4} * static_cast<std::size_t>(i));
    LocusCounter counter(static_cast<std::uint32_t>(std::popcount(letters)) + 1,
                         LocusCounter::table_counters_for(individuals));
    for (int i = 0; i < individuals; ++i)
        counter.add(copies + std::size_t{4} * static_cast<std::size_t>(i));
    tally = counter.finish();
    met = letters;
}

}  // namespace

SiteGenotypes::SiteGenotypes(int individual_count, bool tallied, int threads)
    : individual_count_(individual_count),
      block_bytes_(std::max(least_block, std::size_t{4} * static_cast<std::size_t>(individual_count))),
      tallied_(tallied), threads_(threads)
{
    tallies_.letters_met.assign(1, 0);
}

std::uint8_t SiteGenotypes::narrow_code(const char copies[4])
{
    unsigned code = 0;
    for (int copy = 0; copy < 4; ++copy) {
        const auto c = static_cast<unsigned char>(copies[copy]);
        const unsigned value = c == unscored_copy ? 3u : static_cast<unsigned>(c - 'A');
        code |= value << (2 * copy);
    }
    return static_cast<std::uint8_t>(code);
}

unsigned char* SiteGenotypes::room(std::size_t bytes)
{
    // Every site held is complete: a new one is being added.
    if (tallied_ && !blocks_.empty() && block_bytes_ - used_in_block_ < bytes) {
        tally_held_sites();
        used_in_block_ = 0;
    }
    if (blocks_.empty() || block_bytes_ - used_in_block_ < bytes) {
        if (!blocks_.empty())
            block_of_site_end_.push_back(sites_.size());
        blocks_.emplace_back(new unsigned char[block_bytes_]);
        used_in_block_ = 0;
    }
    unsigned char* place = blocks_.back().get() + used_in_block_;
    used_in_block_ += bytes;
    return place;
}

std::uint8_t* SiteGenotypes::add_narrow_site()
{
    unsigned char* bytes = room(static_cast<std::size_t>(individual_count_));
    sites_.push_back(Site{bytes, false});
    return bytes;
}

char* SiteGenotypes::add_wide_site()
{
    unsigned char* bytes = room(std::size_t{4} * static_cast<std::size_t>(individual_count_));
    sites_.push_back(Site{bytes, true});
    return reinterpret_cast<char*>(bytes);
}

CharMatrix SiteGenotypes::take_matrix()
{
    const auto site_total = static_cast<int>(sites_.size());
    CharMatrix matrix = cmatrix(1, individual_count_, 1, 4 * site_total);
    block_of_site_end_.push_back(sites_.size());
    std::size_t next_block = 0;
    // Tiles of sites, each written individual by individual: the bytes of
    // a tile's sites stay in the cache while every row takes its part.
    for (int first = 0; first < site_total; first += sites_per_tile) {
        const int end = std::min(site_total, first + sites_per_tile);
        for (int i = 0; i < individual_count_; ++i) {
            char* row = matrix[i + 1].data() + std::size_t{4} * static_cast<std::size_t>(first);
            for (int s = first; s < end; ++s, row += 4) {
                const Site& site = sites_[static_cast<std::size_t>(s)];
                if (site.wide)
                    std::memcpy(row, site.bytes + std::size_t{4} * static_cast<std::size_t>(i), 4);
                else
                    std::memcpy(row, narrow_symbols.of[site.bytes[i]], 4);
            }
        }
        while (next_block < blocks_.size() && block_of_site_end_[next_block] <= static_cast<std::size_t>(end))
            blocks_[next_block++].reset();
    }
    blocks_.clear();
    sites_.clear();
    block_of_site_end_.clear();
    return matrix;
}

void SiteGenotypes::tally_held_sites()
{
    const auto held = static_cast<std::int64_t>(sites_.size());
    std::vector<GenotypeTally>& tallies = tallies_.group.tallies;
    const std::size_t first = tallies.size();
    tallies.resize(first + sites_.size());
    tallies_.letters_met.resize(tallies_.letters_met.size() + sites_.size(), 0);
    // Each site fills its own entries: the same tallies on any number of
    // threads.
    for_each_chunk(threads_, held, sites_per_tally_chunk, [&](std::int64_t from, std::int64_t to) {
        for (std::int64_t s = from; s < to; ++s) {
            const Site& site = sites_[static_cast<std::size_t>(s)];
            const std::size_t at = first + static_cast<std::size_t>(s);
            std::uint64_t& met = tallies_.letters_met[at + 1];
            if (site.wide)
                tally_wide_site(site.bytes, individual_count_, tallies[at], met);
            else
                tally_narrow_site(site.bytes, individual_count_, tallies[at], met);
        }
    });
    sites_.clear();
}

ReadTallies SiteGenotypes::take_tallies()
{
    tally_held_sites();
    blocks_.clear();
    block_of_site_end_.clear();
    tallies_.group.first_locus = 1;
    tallies_.group.last_locus = static_cast<int>(tallies_.group.tallies.size());
    ReadTallies taken = std::move(tallies_);
    tallies_ = ReadTallies();
    tallies_.letters_met.assign(1, 0);
    return taken;
}
