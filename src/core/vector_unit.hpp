#pragma once

// The widest vector unit of the processor the program runs on, asked at run
// time (each vector kernel is compiled once for every width with Highway):
// the build targets plain x86-64, and code for wider units is only called
// where they are present.
enum class VectorUnit {
    basic,   // no vector kernel: the plain loops
    ssse3,   // 16 bytes (SSSE3: Intel processors since 2006, AMD since 2011)
    sse4,    // 16 bytes (SSE4.2 with AES and CLMUL, as Highway groups them)
    avx2,    // 32 bytes (AVX2 with BMI2 and FMA, as Highway groups them)
    avx512,  // 64 bytes (AVX-512 F, VL, DQ and BW)
};

// The widest unit present, never more than `ceiling`, so that tests can run
// the narrower code on a wider machine.
VectorUnit widest_vector_unit(VectorUnit ceiling = VectorUnit::avx512);

// Whether the processor can gather the chosen bytes of 64 into one run
// (AVX-512 VBMI2's byte compress, with the rest of Highway's AVX3_DL group),
// asked at run time.
bool has_byte_compress();

// The unit's name, for test names and messages.
const char* vector_unit_name(VectorUnit unit);
