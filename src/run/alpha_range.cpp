/*
 * Decides whether an alpha earns a warning, by comparing it with both ends of the range; the ends
 * count as inside.
 */
#include "run/alpha_range.hpp"

namespace {

constexpr float largest_double_reduction = 0.1666670f;

}  // namespace

std::optional<std::string> alpha_warning(float alpha, const std::string& typed)
{
    if (alpha >= 0.0f && alpha <= largest_double_reduction)
        return std::nullopt;
    return "fourfold: warning: alpha " + typed +
           " is outside 0 to 1/6 (no double reduction to complete equational segregation); the analysis uses it "
           "as given";
}
