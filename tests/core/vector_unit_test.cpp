// The program asks the processor itself which vector units it has; Highway,
// whose kernels it runs, must agree, or a kernel could meet an instruction
// the processor lacks (or a wider unit go unused).

#include <gtest/gtest.h>
#include <hwy/targets.h>
#include <string>

#include "core/vector_unit.hpp"

TEST(VectorUnit, TheProcessorCheckAgreesWithHighwaysOwn)
{
    const std::int64_t highway = hwy::SupportedTargets();
    const VectorUnit widest = widest_vector_unit();
    const VectorUnit expected = (highway & HWY_AVX3) != 0  ? VectorUnit::avx512
                                : (highway & HWY_AVX2) != 0 ? VectorUnit::avx2
                                : (highway & HWY_SSE4) != 0 ? VectorUnit::sse4
                                : (highway & HWY_SSSE3) != 0 ? VectorUnit::ssse3
                                                             : VectorUnit::basic;
    EXPECT_EQ(vector_unit_name(widest), std::string(vector_unit_name(expected)));
    EXPECT_EQ(has_byte_compress(), (highway & HWY_AVX3_DL) != 0);
    // A ceiling narrows the unit and never widens it.
    for (const VectorUnit ceiling :
         {VectorUnit::basic, VectorUnit::ssse3, VectorUnit::sse4, VectorUnit::avx2, VectorUnit::avx512})
        EXPECT_EQ(widest_vector_unit(ceiling), widest < ceiling ? widest : ceiling) << vector_unit_name(ceiling);
}
