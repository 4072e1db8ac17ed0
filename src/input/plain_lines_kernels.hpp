#pragma once

#include <cstddef>
#include <cstdint>

#include "core/vector_unit.hpp"
#include "input/plain_lines.hpp"

// The vector kernels of the plain-line sweep and copy, one source compiled
// by Highway for each vector width (plain_lines_vector.cpp).

using SweepKernel = LineSweep (*)(const unsigned char* bytes, std::size_t length, std::uint16_t* masks);
using CopyKernel = void (*)(const unsigned char* line, std::size_t length, char* row);
using SweepCopyKernel = LineSweep (*)(const unsigned char* line, std::size_t length, char* row);

// The sweep for `unit` (one the processor has); nullptr for the basic unit,
// which has the plain loop.
SweepKernel vector_sweep(VectorUnit unit);

// The copy of a plain line's symbols into its row by the byte compress of
// AVX-512 VBMI2, 64 bytes at a time; nullptr where the processor has none
// (has_byte_compress) or `unit` is narrower than AVX-512.
CopyKernel compressing_copy(VectorUnit unit);
// The sweep and that copy in one pass (SymbolCopier::sweep_and_copy), by the
// same byte compress; nullptr where compressing_copy is.
SweepCopyKernel compressing_sweep(VectorUnit unit);
