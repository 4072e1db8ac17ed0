#include "core/tally/locus_counter.hpp"

#include <algorithm>
#include <cstring>
#include <iterator>

LocusCounter::LocusCounter(std::uint32_t symbol_bound, std::int64_t most_table_counters)
{
    if (!counts_directly(symbol_bound, most_table_counters)) {
        direct_ = false;
        return;
    }
    std::fill(std::begin(number_), std::end(number_), unnumbered);
    side_ = std::max<std::uint32_t>(symbol_bound, 1);
    untyped_counter_ = static_cast<std::size_t>(side_) * side_ * side_ * side_;
    // The untyped individuals' counter starts at 1, so that they never
    // enter the list of genotypes.
    counters_.assign(untyped_counter_ + 1, 0);
    counters_[untyped_counter_] = 1;
}

bool LocusCounter::counts_directly(std::uint32_t symbol_bound, std::int64_t most_table_counters)
{
    const std::int64_t s = std::clamp<std::int64_t>(symbol_bound, 1, 256);  // no more bytes than 256
    return symbol_bound <= most_symbols_counted_directly && s * s * s * s <= most_table_counters;
}

std::int64_t LocusCounter::most_bytes(std::uint32_t symbol_bound, int individual_count)
{
    // The list of genotypes grows by doubling (8 bytes an entry at worst),
    // the finished tally takes 8 more; a hash slot takes 8 bytes, the hash
    // is at most half full and grows by doubling (32 bytes a genotype at
    // worst).
    const std::int64_t s = std::clamp<std::int64_t>(symbol_bound, 1, 256);  // no more bytes than 256
    const std::int64_t combinations = s * s * s * s;
    const std::int64_t genotypes = std::min<std::int64_t>(combinations, individual_count);
    const std::int64_t fixed = static_cast<std::int64_t>(sizeof(LocusCounter));
    if (counts_directly(symbol_bound, table_counters_for(individual_count)))
        return fixed + 4 * (combinations + 1) + 16 * genotypes;
    return fixed + 48 * genotypes;
}

GenotypeTally LocusCounter::finish()
{
    GenotypeTally tally;
    tally.counts.reserve(keys_.size());
    for (const std::uint32_t key : keys_)
        tally.counts.push_back(count_of(key));
    tally.keys = std::move(keys_);
    keys_ = {};
    counters_ = {};
    hashed_ = GenotypeHash();
    return tally;
}

void LocusCounter::enter(std::uint32_t key, std::int32_t count)
{
    if (direct_)
        switch_to_hash();
    hashed_.enter(key, count);
    keys_.push_back(key);
}

std::int32_t LocusCounter::count_of(std::uint32_t key) const
{
    if (!direct_)
        return hashed_.count_of(key);
    unsigned char copies[4];
    std::memcpy(copies, &key, 4);
    return counters_[counter_of(copies)];
}

// Gives the symbols of a typed genotype that have none their numbers, in
// order, and counts it; past the table's side the locus moves to a hash.
void LocusCounter::add_new_symbols(const unsigned char* copies)
{
    for (int copy = 0; copy < 4; ++copy)
        if (number_[copies[copy]] == unnumbered) {
            if (symbols_ == side_) {
                switch_to_hash();
                add(copies);
                return;
            }
            number_[copies[copy]] = static_cast<unsigned char>(symbols_++);
        }
    add(copies);
}

void LocusCounter::switch_to_hash()
{
    for (const std::uint32_t key : keys_) {
        unsigned char copies[4];
        std::memcpy(copies, &key, 4);
        hashed_.enter(key, counters_[counter_of(copies)]);
    }
    direct_ = false;
    counters_ = std::vector<std::int32_t>();
}
