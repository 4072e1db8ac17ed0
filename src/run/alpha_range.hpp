#pragma once

#include <optional>
#include <string>

// Double reduction lies between 0 (chromosome segregation) and 1/6 (complete
// equational segregation, typed to six places: 0.1666670); the chromatid
// model's probabilities are non-negative only for 0 to 1. An alpha outside
// 0 to 1/6 is still used as given, with this warning; typed is the alpha as
// the user wrote it.
std::optional<std::string> alpha_warning(float alpha, const std::string& typed);
