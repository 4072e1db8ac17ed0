// The sweep that tells a plain line (symbols and blanks only) and counts
// its symbols, in each of its forms, against the bytes read one by one.

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "core/symbols.hpp"
#include "core/vector_unit.hpp"
#include "input/byte_kinds.hpp"
#include "input/plain_lines.hpp"

namespace {

LineSweep reference_sweep(const std::string& line)
{
    LineSweep sweep;
    sweep.plain = true;
    for (const char c : line) {
        const auto b = static_cast<unsigned char>(c);
        sweep.symbols += is_allele_symbol(b) ? 1 : 0;
        sweep.plain = sweep.plain && (is_allele_symbol(b) || is_blank_byte(b));
    }
    return sweep;
}

// Lines of symbols and blanks of every length up to 100 and a few longer
// ones, each also with every byte value put at a few places (first, last,
// and at the edges of 16 and 32): the sweep with masks, the sweep without
// (wide where the processor has AVX2) and the AVX2 sweep itself agree with
// the bytes.
TEST(PlainLines, EverySweepAgreesWithTheBytes)
{
    const bool avx2 = widest_vector_unit() >= VectorUnit::avx2;
    if (!avx2)
        std::cout << "note: no AVX2 here; its sweep is not run\n";
    const std::string pattern = "AB.z \tq\v.Z\fa  BBAAb.";
    std::vector<std::size_t> lengths;
    for (std::size_t n = 0; n <= 100; ++n)
        lengths.push_back(n);
    for (const std::size_t n : {255u * 16u + 7u, 4096u, 70001u})
        lengths.push_back(n);
    for (const std::size_t length : lengths) {
        std::string base;
        for (std::size_t k = 0; k < length; ++k)
            base += pattern[(k * 7 + length) % pattern.size()];
        std::vector<std::string> lines{base};
        if (length > 0)
            for (int b = 0; b < 256; ++b)
                for (const std::size_t at : {std::size_t{0}, length - 1, length / 2, std::size_t{15}, std::size_t{16},
                                             std::size_t{31}, std::size_t{32}}) {
                    if (at >= length)
                        continue;
                    std::string line = base;
                    line[at] = static_cast<char>(b);
                    lines.push_back(line);
                }
        for (const std::string& line : lines) {
            const LineSweep expected = reference_sweep(line);
            const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
            std::vector<std::uint16_t> masks(sixteens(line.size()) + 1);
            const LineSweep with_masks = sweep_line(bytes, line.size(), masks.data());
            const LineSweep without = sweep_line(bytes, line.size(), nullptr);
            for (const LineSweep& got : {with_masks, without}) {
                ASSERT_EQ(got.plain, expected.plain) << "length " << length << ": " << line.substr(0, 40);
                ASSERT_EQ(got.symbols, expected.symbols) << "length " << length;
            }
            if (avx2) {
                const LineSweep wide = sweep_line_avx2(bytes, line.size());
                ASSERT_EQ(wide.plain, expected.plain) << "length " << length;
                ASSERT_EQ(wide.symbols, expected.symbols) << "length " << length;
            }
        }
    }
}

}  // namespace
