#include "core/tally/locus_counter.hpp"

#include <algorithm>
#include <cstring>
#include <iterator>

LocusCounter::LocusCounter(std::uint32_t expected_symbols, int individual_count)
{
    if (!counts_directly(expected_symbols, individual_count)) {
        direct_ = false;
        return;
    }
    std::fill(std::begin(number_), std::end(number_), unnumbered);
    for (auto& weights : weight_)
        std::fill(std::begin(weights), std::end(weights), unnumbered_weight);
    resize(std::max<std::uint32_t>(expected_symbols, 1));
}

bool LocusCounter::counts_directly(std::uint32_t expected_symbols, int individual_count)
{
    const std::int64_t s = std::max<std::uint32_t>(expected_symbols, 1);
    return expected_symbols <= most_symbols_counted_directly && s * s * s * s <= 4 * std::int64_t{individual_count};
}

std::int64_t LocusCounter::most_bytes(std::uint32_t expected_symbols, int individual_count)
{
    // A hash slot and the list entry of a genotype, with the hash at most
    // half full and growing by doubling.
    constexpr std::int64_t bytes_per_hashed_genotype = 24;
    const std::int64_t s = std::max<std::uint32_t>(expected_symbols, 1);
    const std::int64_t combinations = s * s * s * s;
    if (counts_directly(expected_symbols, individual_count))
        return combinations * static_cast<std::int64_t>(sizeof(std::int32_t) + sizeof(std::uint32_t));
    return bytes_per_hashed_genotype * std::min<std::int64_t>(combinations, individual_count);
}

void LocusCounter::add(const unsigned char* copies)
{
    const bool typed = copies[0] != '.';
    if (direct_) {
        // The sum is not meaningful for an untyped individual, which has a
        // counter of its own.
        const std::size_t counter = typed ? counter_of(copies) : untyped_counter_;
        if (counter <= untyped_counter_) {
            if (counters_[counter]++ == 0)
                keys_.push_back(genotype_key(reinterpret_cast<const char*>(copies)));
            return;
        }
        number_symbols(copies);
        add(copies);
    } else if (typed) {
        const std::uint32_t key = genotype_key(reinterpret_cast<const char*>(copies));
        if (hashed_.add(key))
            keys_.push_back(key);
    }
}

GenotypeTally LocusCounter::finish()
{
    GenotypeTally tally;
    tally.counts.reserve(keys_.size());
    for (const std::uint32_t key : keys_)
        tally.counts.push_back(count_of(key));
    tally.keys = std::move(keys_);
    return tally;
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
// order, making room for them.
void LocusCounter::number_symbols(const unsigned char* copies)
{
    for (int copy = 0; copy < 4; ++copy)
        if (number_[copies[copy]] == unnumbered)
            number_[copies[copy]] = static_cast<unsigned char>(symbols_++);
    if (symbols_ > most_symbols_counted_directly)
        switch_to_hash();
    else if (symbols_ > side_)
        resize(symbols_);
    else
        set_weights(side_);
}

// The genotype of counter k is the four digits of k in base side: the
// numbers of its symbols, copy 1 first.
void LocusCounter::set_weights(std::uint32_t side)
{
    for (int b = 0; b < 256; ++b) {
        if (number_[b] == unnumbered)
            continue;
        std::uint32_t place = number_[b];
        for (int copy = 3; copy >= 0; --copy) {
            weight_[copy][b] = place;
            place *= side;
        }
    }
}

// Counters for side symbols; the counts found so far move along.
void LocusCounter::resize(std::uint32_t side)
{
    std::vector<std::int32_t> counts;
    counts.reserve(keys_.size());
    for (const std::uint32_t key : keys_)
        counts.push_back(count_of(key));
    const std::int32_t untyped = counters_.empty() ? 1 : counters_[untyped_counter_];

    side_ = side;
    set_weights(side_);
    untyped_counter_ = static_cast<std::size_t>(side_) * side_ * side_ * side_;
    counters_.assign(untyped_counter_ + 1, 0);
    // It starts at 1, so that the untyped individuals never enter the list
    // of genotypes.
    counters_[untyped_counter_] = untyped;
    for (std::size_t k = 0; k < keys_.size(); ++k) {
        unsigned char copies[4];
        std::memcpy(copies, &keys_[k], 4);
        counters_[counter_of(copies)] = counts[k];
    }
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
