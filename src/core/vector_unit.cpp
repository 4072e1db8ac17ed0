#include "core/vector_unit.hpp"

#include <cstdint>

#include <hwy/targets.h>

namespace {

// Highway asks the processor (CPUID) on every call, which a virtual machine
// may answer slowly: asked once.
std::int64_t present_targets()
{
    static const std::int64_t present = hwy::SupportedTargets();
    return present;
}

}  // namespace

VectorUnit widest_vector_unit(VectorUnit ceiling)
{
    const std::int64_t present = present_targets();
    VectorUnit widest = VectorUnit::basic;
    if ((present & HWY_AVX3) != 0)
        widest = VectorUnit::avx512;
    else if ((present & HWY_AVX2) != 0)
        widest = VectorUnit::avx2;
    else if ((present & HWY_SSE4) != 0)
        widest = VectorUnit::sse4;
    else if ((present & HWY_SSSE3) != 0)
        widest = VectorUnit::ssse3;
    return widest < ceiling ? widest : ceiling;
}

bool has_byte_compress() { return (present_targets() & HWY_AVX3_DL) != 0; }

const char* vector_unit_name(VectorUnit unit)
{
    switch (unit) {
    case VectorUnit::basic:
        return "basic";
    case VectorUnit::ssse3:
        return "SSSE3";
    case VectorUnit::sse4:
        return "SSE4";
    case VectorUnit::avx2:
        return "AVX2";
    case VectorUnit::avx512:
        return "AVX-512";
    }
    return "unknown";
}
