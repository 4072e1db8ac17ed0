#pragma once

// The widest vector unit of the processor the program runs on, asked at run
// time: the build targets plain x86-64 (SSE2), and code for wider units is
// compiled for them alone and only called where they are present.
enum class VectorUnit { basic, avx2, avx512 };

// The widest unit present (AVX-512 counts with its byte and word
// instructions only). Never more than `ceiling`, so that tests can run the
// narrower code on a wider machine.
VectorUnit widest_vector_unit(VectorUnit ceiling = VectorUnit::avx512);

// Whether the processor can gather the chosen bytes of 64 into one run
// (AVX-512 VBMI2's byte compress), asked at run time.
bool has_byte_compress();
