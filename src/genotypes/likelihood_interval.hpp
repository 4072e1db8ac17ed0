#pragma once

#include <functional>
#include <limits>

// Maximum-likelihood estimation of one parameter on a closed range, with
// its likelihood-ratio interval.

struct ParameterEstimate {
    double estimate = std::numeric_limits<double>::quiet_NaN();
    double lower = std::numeric_limits<double>::quiet_NaN();
    double upper = std::numeric_limits<double>::quiet_NaN();
};

// 2 * drop in log-likelihood that bounds a 95% interval: the 0.95 quantile
// of chi-square with one degree of freedom.
constexpr double likelihood_ratio_limit_95 = 3.841458820694124;

// The x in low..high that maximises log_likelihood(x), and the interval of
// the x whose 2 * (maximum - log_likelihood(x)) stays within the limit.
//
// The likelihood need not have a single peak, so the range is first scanned
// on a grid of 64 steps; golden-section search then refines the best grid
// point between its neighbours to within 1e-6, and a bound of the range
// whose value is at least as high is taken as it is. Each end of the
// interval is the outermost grid step that crosses the limit, refined by
// bisection to within 1e-9; an end that never crosses is the bound itself.
ParameterEstimate maximise_likelihood(const std::function<double(double)>& log_likelihood, double low, double high);
