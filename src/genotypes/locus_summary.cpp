#include "genotypes/locus_summary.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "core/parallel.hpp"
#include "core/precision.hpp"

namespace {

bool is_fixation(int column) { return column == col::FCe || column == col::FCd; }

// Running sum of a column, rounded to single precision after each addition.
void add_to(float& sum, float value) { sum = to_single(static_cast<double>(sum) + value); }

// The two-pass standard deviation. The one-pass form (sum of squares less
// the square of the sum over m) cancels when the loci hold close values,
// and gave a not-a-number or a false spread where every locus has one N.
std::optional<float> spread_of(const std::vector<double>& values)
{
    const auto m = static_cast<double>(values.size());
    if (values.size() < 2)
        return std::nullopt;
    if (!std::all_of(values.begin(), values.end(), [](double x) { return std::isfinite(x); }))
        return to_single(std::numeric_limits<double>::quiet_NaN());
    double sum = 0.0;
    for (const double x : values)
        sum += x;
    const double mean = sum / m;
    double squares = 0.0;
    for (const double x : values)
        squares += (x - mean) * (x - mean);
    return to_single(std::sqrt(squares / (m - 1.0)));
}

}  // namespace

LocusSummary summarise_loci(int locus_count, const FloatMatrix& locus_stats, int threads)
{
    LocusSummary summary;

    // Each column on its own, over the threads: its sum (locus after
    // locus, as the report's mean has it) and its spread.
    float sums[col::count + 1] = {};
    for_each_chunk(threads, col::count, 1, [&](std::int64_t first, std::int64_t end) {
        std::vector<double> values;
        values.reserve(static_cast<std::size_t>(locus_count));
        for (auto column = static_cast<int>(first) + 1; column <= end; ++column) {
            // (Summed apart from the other columns' sums, which other
            // threads write.)
            float sum = 0.0f;
            if (!is_fixation(column))
                for (int locus = 1; locus <= locus_count; ++locus)
                    add_to(sum, locus_stats[locus][column]);
            sums[column] = sum;
            values.clear();
            for (int locus = 1; locus <= locus_count; ++locus) {
                const double x = locus_stats[locus][column];
                if (!is_fixation(column)) {
                    values.push_back(x);
                    continue;
                }
                // A locus without expected heterozygosity has no F to weigh.
                const double he = locus_stats[locus][column - 1];
                if (he != 0.0)
                    values.push_back(x * he);
            }
            summary.spreads[static_cast<std::size_t>(column - 1)] = spread_of(values);
        }
    });
    // The means, from the sums: F's from the sums of Ho and of its He.
    const double r = to_single(1.0 / static_cast<double>(static_cast<float>(locus_count)));
    for (int column = 1; column <= col::count; ++column) {
        auto& mean = summary.means[static_cast<std::size_t>(column - 1)];
        if (is_fixation(column))
            mean = 1.0 - static_cast<double>(sums[col::Ho]) / sums[column - 1];
        else
            mean = sums[column] * r;
    }
    return summary;
}
