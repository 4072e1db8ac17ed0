#pragma once

// Run tables for the analysis tests: created over the run's index ranges and
// filled with a sentinel that no analysis writes, so a column left unset
// shows. AlleleRun takes a genotype file's individuals as strings, four
// symbols per locus, and runs the allele analyses on them as a run does.

#include <cmath>
#include <gtest/gtest.h>
#include <iomanip>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "alleles/allele_counts.hpp"
#include "alleles/allele_order.hpp"
#include "alleles/census.hpp"
#include "core/offset_containers.hpp"
#include "core/run_tables.hpp"

constexpr float unset = -12345.0f;

// The not-a-number value with its sign set, which 0/0 gives and the report
// prints as "-nan".
inline const float minus_nan = std::copysign(std::numeric_limits<float>::quiet_NaN(), -1.0f);

// Equal to the last bit, or both not-a-number with the same sign: equal as
// the report would print them at any precision.
inline ::testing::AssertionResult same_float(float actual, float expected)
{
    const bool same = std::isnan(expected)
                          ? std::isnan(actual) && std::signbit(actual) == std::signbit(expected)
                          : actual == expected && std::signbit(actual) == std::signbit(expected);
    if (same)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << std::setprecision(9) << actual << " where " << expected
                                         << " was expected";
}

inline ::testing::AssertionResult same_floats(const std::vector<float>& actual, const std::vector<float>& expected)
{
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure() << actual.size() << " values where " << expected.size()
                                             << " were expected";
    for (std::size_t k = 0; k < actual.size(); ++k)
        if (auto same = same_float(actual[k], expected[k]); !same)
            return same << " (value " << k + 1 << ")";
    return ::testing::AssertionSuccess();
}

// A run table over the given ranges with every element set to fill.
template <typename T>
struct OwnedMatrix {
    OwnedMatrix(int nrl, int nrh, int ncl, int nch, T fill)
    {
        if constexpr (sizeof(T) == 1)
            m = cmatrix(nrl, nrh, ncl, nch);
        else
            m = fmatrix(nrl, nrh, ncl, nch);
        for (int i = nrl; i <= nrh; ++i)
            for (int j = ncl; j <= nch; ++j)
                m[i][j] = fill;
    }
    typename OffsetMatrix<T>::Row operator[](int i) const { return m[i]; }

    OffsetMatrix<T> m;
};

template <typename T>
struct OwnedVector {
    OwnedVector(int nl, int nh, T fill)
    {
        if constexpr (sizeof(T) == 1)
            v = cvector(nl, nh);
        else if constexpr (std::is_integral_v<T>)
            v = ivector(nl, nh);
        else
            v = fvector(nl, nh);
        for (int i = nl; i <= nh; ++i)
            v[i] = fill;
    }
    T& operator[](int i) { return v[i]; }

    OffsetVector<T> v;
};

// GenotypeMatrix[1..individuals][1..columns], one string per individual.
struct Genotypes : OwnedMatrix<char> {
    explicit Genotypes(const std::vector<std::string>& individuals)
        : OwnedMatrix<char>(1, static_cast<int>(individuals.size()), 1, static_cast<int>(individuals.at(0).size()),
                            '?')
    {
        for (std::size_t i = 0; i < individuals.size(); ++i)
            for (std::size_t j = 0; j < individuals[i].size(); ++j)
                m[static_cast<int>(i) + 1][static_cast<int>(j) + 1] = individuals[i][j];
    }
};

// The allele analyses of a run over the given individuals, stopped after
// the census and the row layout; count() and sort() take the next steps.
struct AlleleRun {
    explicit AlleleRun(const std::vector<std::string>& individuals)
        : individual_count(static_cast<int>(individuals.size())),
          column_count(static_cast<int>(individuals.at(0).size())),
          locus_count(column_count / 4),
          genotypes(individuals),
          locus_stats(1, locus_count, 1, col::count, unset),
          allele_total(census_alleles(individual_count, locus_count, genotypes.m, locus_stats.m)),
          allele_symbols(1, allele_total, '?'),
          allele_table(1, allele_total, 1, 2, unset)
    {
        label_allele_rows(locus_count, allele_table.m, locus_stats.m);
    }

    AlleleRun& count()
    {
        count_alleles(individual_count, locus_count, allele_total, genotypes.m, allele_table.m, allele_symbols.v,
                      locus_stats.m);
        return *this;
    }
    AlleleRun& sort()
    {
        sort_alleles(locus_count, allele_symbols.v, allele_table.m, locus_stats.m);
        return *this;
    }

    std::string symbols() { return std::string(&allele_symbols[1], static_cast<std::size_t>(allele_total)); }
    std::vector<float> column(int c) const
    {
        std::vector<float> values;
        for (int row = 1; row <= allele_total; ++row)
            values.push_back(allele_table[row][c]);
        return values;
    }
    float stat(int locus, int column) const { return locus_stats[locus][column]; }

    int individual_count, column_count, locus_count;
    Genotypes genotypes;
    OwnedMatrix<float> locus_stats;
    int allele_total;
    OwnedVector<char> allele_symbols;
    OwnedMatrix<float> allele_table;
};
