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
#include "input/plain_lines_kernels.hpp"
#include "support/vector_units.hpp"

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

// Which bytes of each 16 are symbols, bit k for byte k.
std::vector<std::uint16_t> reference_masks(const std::string& line)
{
    std::vector<std::uint16_t> masks(sixteens(line.size()), 0);
    for (std::size_t at = 0; at < line.size(); ++at)
        if (is_allele_symbol(static_cast<unsigned char>(line[at])))
            masks[at / 16] = static_cast<std::uint16_t>(masks[at / 16] | (1u << (at % 16)));
    return masks;
}

// Lines of symbols and blanks of every length up to 200 and a few longer
// ones up to `longest` (past 255 pieces of 16 and of 64 bytes, where the
// sweep sums its counts), each also with every byte value put at a few
// places (first, last, and at the edges of 16, 32 and 64), each given to
// visit.
template <class Visit>
void for_each_line_of_every_byte(std::size_t longest, Visit&& visit)
{
    const std::string pattern = "AB.z \tq\v.Z\fa  BBAAb.";
    std::vector<std::size_t> lengths;
    for (std::size_t n = 0; n <= 200; ++n)
        lengths.push_back(n);
    for (const std::size_t n : {255u * 16u + 7u, 255u * 64u + 33u, 4096u, 70001u})
        if (n <= longest)
            lengths.push_back(n);
    for (const std::size_t length : lengths) {
        std::string base;
        for (std::size_t k = 0; k < length; ++k)
            base += pattern[(k * 7 + length) % pattern.size()];
        visit(base);
        if (length == 0)
            continue;
        for (int b = 0; b < 256; ++b)
            for (const std::size_t at : {std::size_t{0}, length - 1, length / 2, std::size_t{15}, std::size_t{16},
                                         std::size_t{31}, std::size_t{32}, std::size_t{63}, std::size_t{64}}) {
                if (at >= length)
                    continue;
                std::string line = base;
                line[at] = static_cast<char>(b);
                visit(line);
            }
    }
}

// The sweep of every vector unit, with masks and without, agrees with the
// bytes of those lines; the masks end where the line's pieces of 16 end
// (the entry after them stays as it was).
TEST(PlainLines, EverySweepAgreesWithTheBytes)
{
    const std::vector<VectorUnit> units = vector_units_here();
    // (A build without the version of a unit would run narrower code.)
    for (const VectorUnit unit : units)
        ASSERT_EQ(vector_sweep(unit) != nullptr, unit != VectorUnit::basic) << vector_unit_name(unit);
    for_each_line_of_every_byte(70001, [&](const std::string& line) {
        const std::size_t length = line.size();
        const LineSweep expected = reference_sweep(line);
        const std::vector<std::uint16_t> expected_masks = reference_masks(line);
        const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
        for (const VectorUnit unit : units) {
            std::vector<std::uint16_t> masks(sixteens(line.size()) + 1, 0xABCD);
            const LineSweep with_masks = sweep_line(bytes, line.size(), masks.data(), unit);
            const LineSweep without = sweep_line(bytes, line.size(), nullptr, unit);
            for (const LineSweep& got : {with_masks, without}) {
                ASSERT_EQ(got.plain, expected.plain)
                    << vector_unit_name(unit) << ", length " << length << ": " << line.substr(0, 40);
                ASSERT_EQ(got.symbols, expected.symbols) << vector_unit_name(unit) << ", length " << length;
            }
            ASSERT_EQ(masks.back(), 0xABCD) << vector_unit_name(unit) << ", length " << length;
            masks.pop_back();
            ASSERT_EQ(masks, expected_masks) << vector_unit_name(unit) << ", length " << length;
        }
    });
}

// The sweep and copy in one pass (by the byte compress where the processor
// has it) tells the same as the sweep for those lines (up to a few KiB: it
// counts a vector's symbols at once), and copies a plain line's symbols in
// order; plain or not, it writes no byte past the symbols it counted.
TEST(PlainLines, EverySweepingCopyAgreesWithTheSweep)
{
    ASSERT_EQ(compressing_sweep(VectorUnit::avx512) != nullptr, has_byte_compress());
    const std::vector<VectorUnit> units = vector_units_here();
    std::vector<SymbolCopier> copiers;
    for (const VectorUnit unit : units)
        copiers.emplace_back(unit);
    for_each_line_of_every_byte(4096, [&](const std::string& line) {
        const LineSweep expected = reference_sweep(line);
        std::string symbols;
        for (const char c : line)
            if (is_allele_symbol(static_cast<unsigned char>(c)))
                symbols += c;
        for (std::size_t u = 0; u < units.size(); ++u) {
            std::string row(symbols.size() + 1, '#');
            const LineSweep got =
                copiers[u].sweep_and_copy(reinterpret_cast<const unsigned char*>(line.data()), line.size(), row.data());
            ASSERT_EQ(got.plain, expected.plain) << vector_unit_name(units[u]) << ": " << line.substr(0, 40);
            ASSERT_EQ(got.symbols, expected.symbols) << vector_unit_name(units[u]) << ", length " << line.size();
            ASSERT_EQ(row.back(), '#') << vector_unit_name(units[u]) << ", length " << line.size();
            if (expected.plain) {
                ASSERT_EQ(row, symbols + "#") << vector_unit_name(units[u]) << ": \"" << line.substr(0, 40) << '"';
            }
        }
    });
}

// A plain line's symbols copied into a row by every vector unit's copier
// (the byte compress where the processor has it): lines of every length up
// to 300 in several layouts, and a layout that changes from one line to the
// next; the byte after the row is never written.
TEST(PlainLines, EveryCopierCopiesTheSymbolsInOrder)
{
    const std::vector<std::string> patterns{"A B ", "AB  ..\t", "AAAA", "a.Zz\v\f  B", " ."};
    ASSERT_EQ(compressing_copy(VectorUnit::avx512) != nullptr, has_byte_compress());
    for (const VectorUnit unit : vector_units_here()) {
        SymbolCopier copier(unit);
        for (std::size_t length = 1; length <= 300; ++length)
            for (std::size_t p = 0; p < patterns.size(); ++p)
                for (const std::size_t shift : {std::size_t{0}, std::size_t{1}, p, length % 7}) {
                    std::string line;
                    for (std::size_t k = 0; k < length; ++k)
                        line += patterns[p][(k + shift) % patterns[p].size()];
                    std::string expected;
                    for (const char c : line)
                        if (is_allele_symbol(static_cast<unsigned char>(c)))
                            expected += c;
                    std::string row(expected.size() + 1, '#');
                    copier.copy(reinterpret_cast<const unsigned char*>(line.data()), line.size(),
                                static_cast<std::uint32_t>(expected.size()), row.data());
                    ASSERT_EQ(row, expected + "#") << vector_unit_name(unit) << ": \"" << line << '"';
                }
    }
}

}  // namespace
