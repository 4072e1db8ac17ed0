#pragma once

#include <array>

// The five classes of four allele copies, found by counting how many of the
// six pairs of copies hold the same allele: 0, 1, 2, 3 or 6 (4 and 5 cannot
// occur). The class number is the column of the three class tables.
enum class GenotypeClass : int {
    ABCD = 1,  // four different alleles
    AABC = 2,  // one allele twice, two others once
    AABB = 3,  // two alleles twice each
    AAAB = 4,  // one allele three times, another once
    AAAA = 5,  // one allele four times
};

constexpr int genotype_class_count = 5;

constexpr std::array<GenotypeClass, genotype_class_count> genotype_classes = {
    GenotypeClass::ABCD, GenotypeClass::AABC, GenotypeClass::AABB, GenotypeClass::AAAB, GenotypeClass::AAAA};

// The column of a class in the class tables (1 to 5).
constexpr int column_of(GenotypeClass c) { return static_cast<int>(c); }

// Works on symbols (bytes compared as they are) and on allele row numbers.
template <typename Copy>
constexpr int equal_pairs(Copy c1, Copy c2, Copy c3, Copy c4)
{
    return (c1 == c2) + (c1 == c3) + (c1 == c4) + (c2 == c3) + (c2 == c4) + (c3 == c4);
}

constexpr GenotypeClass class_of_equal_pairs(int pairs)
{
    switch (pairs) {
    case 0: return GenotypeClass::ABCD;
    case 1: return GenotypeClass::AABC;
    case 2: return GenotypeClass::AABB;
    case 3: return GenotypeClass::AAAB;
    default: return GenotypeClass::AAAA;
    }
}

template <typename Copy>
constexpr GenotypeClass genotype_class(Copy c1, Copy c2, Copy c3, Copy c4)
{
    return class_of_equal_pairs(equal_pairs(c1, c2, c3, c4));
}

// Number of different alleles among the four copies of a class.
constexpr int distinct_alleles(GenotypeClass c)
{
    constexpr int by_class[] = {0, 4, 3, 2, 2, 1};
    return by_class[column_of(c)];
}

// Share of the six pairs of copies that carry different alleles, written as
// the five-decimal constants the published method uses (0.83333 and 0.66667,
// not 5/6 and 2/3): observed and expected heterozygosity both weigh by them.
constexpr double heterozygosity_weight(GenotypeClass c)
{
    constexpr double by_class[] = {0.0, 1.0, 0.83333, 0.66667, 0.5, 0.0};
    return by_class[column_of(c)];
}

// The orders in which the four copies of a class can be written: a
// genotype's product of allele frequencies is one order of its copies.
constexpr double copy_orders(GenotypeClass c)
{
    constexpr double by_class[] = {0.0, 24.0, 12.0, 6.0, 4.0, 1.0};
    return by_class[column_of(c)];
}
