#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The genotypes of one locus and their counts, by open addressing over the
// genotype keys (never 0), at most half full, each slot holding a key and
// its count side by side so that an individual touches one place.
class GenotypeHash {
public:
    // Counts one individual; true when its genotype is new.
    bool add(std::uint32_t key)
    {
        if (slots_.empty())
            start();
        std::size_t at = hash(key);
        for (;; at = (at + 1) & mask_) {
            Slot& slot = slots_[at];
            if (slot.key == key) {
                ++slot.count;
                return false;
            }
            if (slot.key == 0)
                break;
        }
        slots_[at] = Slot{key, 1};
        if (2 * ++used_ > slots_.size())
            grow();
        return true;
    }

    std::int64_t bytes() const { return static_cast<std::int64_t>(slots_.capacity() * sizeof(Slot)); }

    // The count of a key that is present.
    std::int32_t count_of(std::uint32_t key) const { return slots_[find(key)].count; }

    // Enters a key not yet present with the count it already has.
    void enter(std::uint32_t key, std::int32_t count)
    {
        add(key);
        slots_[find(key)].count = count;
    }

private:
    struct Slot {
        std::uint32_t key;
        std::int32_t count;
    };

    static constexpr std::size_t first_size = 16;
    // Fibonacci hashing: the golden-ratio multiplier spreads neighbouring
    // keys (genotypes that differ in one copy) over the table.
    static constexpr std::uint64_t multiplier = 0x9E3779B97F4A7C15u;
    static constexpr int shift = 29;

    std::size_t hash(std::uint32_t key) const
    {
        return static_cast<std::size_t>((key * multiplier) >> shift) & mask_;
    }

    std::size_t find(std::uint32_t key) const
    {
        std::size_t at = hash(key);
        while (slots_[at].key != key)
            at = (at + 1) & mask_;
        return at;
    }

    // The table is made at the first genotype, so that a locus counted
    // directly never pays for one.
    void start()
    {
        slots_.assign(first_size, Slot{0, 0});
        mask_ = first_size - 1;
    }

    void grow()
    {
        std::vector<Slot> old(2 * slots_.size(), Slot{0, 0});
        old.swap(slots_);
        mask_ = slots_.size() - 1;
        for (const Slot& slot : old) {
            if (slot.key == 0)
                continue;
            std::size_t at = hash(slot.key);
            while (slots_[at].key != 0)
                at = (at + 1) & mask_;
            slots_[at] = slot;
        }
    }

    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
    std::size_t used_ = 0;
};
