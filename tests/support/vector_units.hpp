#pragma once

#include <iostream>
#include <vector>

#include "core/vector_unit.hpp"

// The vector units this processor has, from the plain loops up, so that a
// test runs the code of each; a unit it lacks is named once per call.
inline std::vector<VectorUnit> vector_units_here()
{
    std::vector<VectorUnit> units{VectorUnit::basic};
    for (const VectorUnit unit : {VectorUnit::ssse3, VectorUnit::sse4, VectorUnit::avx2, VectorUnit::avx512})
        if (widest_vector_unit(unit) == unit)
            units.push_back(unit);
        else
            std::cout << "note: no " << vector_unit_name(unit) << " here; its code is not run\n";
    return units;
}
