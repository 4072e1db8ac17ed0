#include "core/vector_unit.hpp"

#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

// The processor is asked here, not through Highway's own check
// (hwy::SupportedTargets): that check lives in libhwy.so, whose loading
// alone costs every run about 5.5 ms (the library calibrates a timer as it
// loads), where a run on a small file takes a few ms in all. The vector
// kernels themselves come from Highway's headers only. Each unit asks for
// the features Highway 1.0's target of that width is compiled with and
// checks for, and the system must keep the registers' state (XCR0); a test
// compares the outcome with Highway's own check on the machine it runs on.

namespace {

// What the processor has, of what the program uses.
struct Units {
    VectorUnit widest = VectorUnit::basic;
    bool byte_compress = false;
};

#if defined(__x86_64__) || defined(__i386__)

struct CpuFeatures {
    unsigned leaf1_ecx = 0, leaf1_edx = 0;
    unsigned leaf7_ebx = 0, leaf7_ecx = 0;
    unsigned extended1_ecx = 0;
    std::uint64_t xcr0 = 0;  // the register state the system saves
};

bool all(unsigned word, unsigned bits) { return (word & bits) == bits; }

CpuFeatures ask_processor()
{
    CpuFeatures f;
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (__get_cpuid(1, &a, &b, &c, &d) == 0)
        return f;
    f.leaf1_ecx = c;
    f.leaf1_edx = d;
    if (__get_cpuid_max(0, nullptr) >= 7 && __get_cpuid_count(7, 0, &a, &b, &c, &d) != 0) {
        f.leaf7_ebx = b;
        f.leaf7_ecx = c;
    }
    if (__get_cpuid(0x80000001u, &a, &b, &c, &d) != 0)
        f.extended1_ecx = c;
    if (all(f.leaf1_ecx, bit_OSXSAVE)) {
        unsigned low = 0, high = 0;
        __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
        f.xcr0 = (std::uint64_t{high} << 32) | low;
    }
    return f;
}

Units find_units()
{
    const CpuFeatures f = ask_processor();
    Units units;
    // SSE, SSE2, SSE3 and SSSE3.
    const bool ssse3 = all(f.leaf1_edx, bit_SSE | bit_SSE2) && all(f.leaf1_ecx, bit_SSE3 | bit_SSSE3);
    // SSE4.1, SSE4.2, CLMUL and AES.
    const bool sse4 = ssse3 && all(f.leaf1_ecx, bit_SSE4_1 | bit_SSE4_2 | bit_PCLMUL | bit_AES);
    // AVX, AVX2, BMI, BMI2, FMA, F16C and LZCNT, with the YMM state saved.
    const bool avx2 = sse4 && all(f.leaf1_ecx, bit_AVX | bit_FMA | bit_F16C) &&
                      all(f.leaf7_ebx, bit_AVX2 | bit_BMI | bit_BMI2) && all(f.extended1_ecx, bit_LZCNT) &&
                      (f.xcr0 & 0x6) == 0x6;
    // AVX-512 F, VL, DQ and BW, with the opmask and ZMM state saved.
    const bool avx512 = avx2 && all(f.leaf7_ebx, bit_AVX512F | bit_AVX512VL | bit_AVX512DQ | bit_AVX512BW) &&
                        (f.xcr0 & 0xE6) == 0xE6;
    // Highway's AVX3_DL group: VNNI, VPCLMULQDQ, VBMI, VBMI2, VAES,
    // VPOPCNTDQ and BITALG.
    units.byte_compress = avx512 && all(f.leaf7_ecx, bit_AVX512VNNI | bit_VPCLMULQDQ | bit_AVX512VBMI |
                                                         bit_AVX512VBMI2 | bit_VAES | bit_AVX512VPOPCNTDQ |
                                                         bit_AVX512BITALG);
    units.widest = avx512 ? VectorUnit::avx512
                   : avx2 ? VectorUnit::avx2
                   : sse4 ? VectorUnit::sse4
                   : ssse3 ? VectorUnit::ssse3
                           : VectorUnit::basic;
    return units;
}

#else

// No vector kernel elsewhere: the plain loops.
Units find_units() { return Units{}; }

#endif

// A virtual machine may answer CPUID slowly: asked once.
const Units& units_present()
{
    static const Units units = find_units();
    return units;
}

}  // namespace

VectorUnit widest_vector_unit(VectorUnit ceiling)
{
    const VectorUnit widest = units_present().widest;
    return widest < ceiling ? widest : ceiling;
}

bool has_byte_compress() { return units_present().byte_compress; }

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
