/*
 * Evaluates the likelihood on an even grid, refines the best point, then finds each end of the
 * interval from the outside in. The grid values are kept for the interval, so only the refinement
 * and the bisections call the function again. The maximum must be settled first, since both limit
 * tests measure their drop from it.
 */
#include "genotypes/likelihood_interval.hpp"

#include <array>
#include <cmath>

namespace {

constexpr int grid_steps = 64;
constexpr double estimate_tolerance = 1e-6;
constexpr double bound_tolerance = 1e-9;

// Golden-section search for a maximum between a and b, to within tolerance.
double golden_section_maximum(const std::function<double(double)>& f, double a, double b)
{
    // r is about 0.618 and r * r = 1 - r, so the surviving probe lands where the other one belongs
    // and a step costs one evaluation: on 0..1 the probes are 0.382 and 0.618, and after b = 0.618
    // the new d is 0.382.
    const double r = (std::sqrt(5.0) - 1.0) / 2.0;
    double c = b - r * (b - a), d = a + r * (b - a);
    double fc = f(c), fd = f(d);
    while (b - a > 2.0 * estimate_tolerance) {
        if (fc >= fd) {
            b = d;
            d = c;
            fd = fc;
            c = b - r * (b - a);
            fc = f(c);
        } else {
            a = c;
            c = d;
            fc = fd;
            d = a + r * (b - a);
            fd = f(d);
        }
    }
    return (a + b) / 2.0;
}

// The point between outside and inside where the drop reaches the limit.
double crossing(const std::function<double(double)>& inside_limit, double outside, double inside)
{
    // Inside keeps meeting the limit while outside does not, so the value returned is on the
    // accepted side.
    while (std::fabs(inside - outside) > bound_tolerance) {
        const double middle = (outside + inside) / 2.0;
        (inside_limit(middle) ? inside : outside) = middle;
    }
    return inside;
}

}  // namespace

ParameterEstimate maximise_likelihood(const std::function<double(double)>& log_likelihood, double low, double high)
{
    std::array<double, grid_steps + 1> x{}, value{};
    int best = 0;
    for (int k = 0; k <= grid_steps; ++k) {
        x[k] = k == grid_steps ? high : low + (high - low) * k / grid_steps;
        value[k] = log_likelihood(x[k]);
        if (value[k] > value[best])
            best = k;
    }

    ParameterEstimate result;
    const double refined = golden_section_maximum(log_likelihood, x[best > 0 ? best - 1 : 0],
                                                  x[best < grid_steps ? best + 1 : grid_steps]);
    const double refined_value = log_likelihood(refined);
    double maximum = value[best];
    result.estimate = x[best];
    // A bound stays exact where the likelihood falls away from it; an inner
    // grid point gives way to the refined one.
    const bool at_bound = best == 0 || best == grid_steps;
    if (refined_value > maximum || (!at_bound && refined_value == maximum)) {
        result.estimate = refined;
        maximum = refined_value;
    }

    auto inside_limit = [&](double at) {
        return 2.0 * (maximum - log_likelihood(at)) <= likelihood_ratio_limit_95;
    };
    auto grid_inside = [&](int k) { return 2.0 * (maximum - value[k]) <= likelihood_ratio_limit_95; };
    result.lower = low;
    if (!grid_inside(0)) {
        int k = 1;
        // The walk stops at the first grid point within the limit, so a dip between there and the
        // estimate stays in the interval.
        while (k <= grid_steps && x[k] < result.estimate && !grid_inside(k))
            ++k;
        const bool grid_point = k <= grid_steps && x[k] < result.estimate;
        // x[k - 1] is outside; without an accepted grid point before the estimate, the estimate
        // itself, whose drop is 0, closes the bracket.
        result.lower = crossing(inside_limit, x[k - 1], grid_point ? x[k] : result.estimate);
    }
    result.upper = high;
    if (!grid_inside(grid_steps)) {
        int k = grid_steps - 1;
        while (k >= 0 && x[k] > result.estimate && !grid_inside(k))
            --k;
        const bool grid_point = k >= 0 && x[k] > result.estimate;
        result.upper = crossing(inside_limit, x[k + 1], grid_point ? x[k] : result.estimate);
    }
    return result;
}
