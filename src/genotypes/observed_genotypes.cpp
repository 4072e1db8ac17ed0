#include "genotypes/observed_genotypes.hpp"

#include <cstdint>
#include <cstring>
#include <vector>

#include "run/analysis_tables.hpp"

namespace {

// Finds the row of a genotype already listed at the locus, so that each
// individual costs the same whatever the number of genotypes found so far.
// Open addressing over the genotype's four bytes; a key is never 0, since
// symbols are letters or '.'.
class GenotypeIndex {
public:
    explicit GenotypeIndex(int individual_count)
    {
        std::size_t capacity = 16;
        while (capacity < 2 * static_cast<std::size_t>(individual_count))
            capacity *= 2;
        slots_.assign(capacity, 0);
        mask_ = capacity - 1;
    }

    // The row of the key, or 0 when it is not listed yet.
    int find(std::uint32_t key) const
    {
        for (std::size_t at = hash(key);; at = (at + 1) & mask_) {
            const std::uint64_t slot = slots_[at];
            if (slot == 0)
                return 0;
            if (static_cast<std::uint32_t>(slot >> 32) == key)
                return static_cast<int>(slot & 0xFFFFFFFFu);
        }
    }

    void insert(std::uint32_t key, int row)
    {
        std::size_t at = hash(key);
        while (slots_[at] != 0)
            at = (at + 1) & mask_;
        slots_[at] = (std::uint64_t{key} << 32) | static_cast<std::uint32_t>(row);
        used_.push_back(at);
    }

    void clear()
    {
        for (std::size_t at : used_)
            slots_[at] = 0;
        used_.clear();
    }

private:
    std::size_t hash(std::uint32_t key) const
    {
        return static_cast<std::size_t>((key * std::uint64_t{0x9E3779B97F4A7C15u}) >> 29) & mask_;
    }

    std::vector<std::uint64_t> slots_;
    std::vector<std::size_t> used_;
    std::size_t mask_ = 0;
};

std::uint32_t genotype_key(const char* copies)
{
    std::uint32_t key;
    std::memcpy(&key, copies, sizeof key);
    return key;
}

}  // namespace

void observed_genotypes(int individual_count, int locus_count, const CharMatrix& genotypes,
                        CharMatrix& distinct_genotypes, IntVector& genotype_counts, FloatMatrix& locus_stats,
                        FloatMatrix& observed_class_freq)
{
    GenotypeIndex index(individual_count);
    for (int locus = 1; locus <= locus_count; ++locus) {
        for (int row = 1; row <= individual_count; ++row) {
            for (int copy = 1; copy <= 4; ++copy)
                distinct_genotypes[row][copy] = '.';
            genotype_counts[row] = 0;
        }
        index.clear();

        // Rows fill from the front in order of first appearance.
        int listed = 0;
        for (int individual = 1; individual <= individual_count; ++individual) {
            if (!is_typed(genotypes, individual, locus))
                continue;
            const char* copies = &genotypes[individual][4 * locus - 3];
            const std::uint32_t key = genotype_key(copies);
            int row = index.find(key);
            if (row == 0) {
                row = ++listed;
                std::memcpy(&distinct_genotypes[row][1], copies, 4);
                index.insert(key, row);
            }
            ++genotype_counts[row];
        }

        int g = 0;
        for (int row = 1; row <= individual_count; ++row)
            if (is_allele_letter(static_cast<unsigned char>(distinct_genotypes[row][1])))
                ++g;
        locus_stats[locus][col::G] = static_cast<float>(g);

        observed_classes(locus, individual_count, distinct_genotypes, genotype_counts, locus_stats,
                         observed_class_freq);
    }
}
