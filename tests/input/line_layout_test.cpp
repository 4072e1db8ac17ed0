// The reading pass copies a spaced line by the places its symbols stood in
// the line before when both lines have the same shape. Lines of one length
// whose blanks stand elsewhere, layouts that change from line to line and
// back, CR LF and trailing blanks must all read like the symbols written
// together.

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "input/genotype_file.hpp"
#include "support/run_binary.hpp"

namespace {

std::vector<std::string> read_rows(const std::string& bytes, int& column_count)
{
    ScratchDir dir;
    write_file(dir / "in.txt", bytes);
    GenotypeFile file((dir / "in.txt").string());
    const GenotypeData data = file.read();
    column_count = data.column_count;
    std::vector<std::string> rows;
    for (int i = 1; i <= data.individual_count; ++i)
        rows.emplace_back(&data.genotypes[i][1], static_cast<std::size_t>(column_count));
    return rows;
}

TEST(LineLayouts, BlanksAnywhereReadLikeSymbolsWrittenTogether)
{
    const std::string symbols = "ABCDabcdXYZ.";
    // Each layout places the 12 symbols among blanks its own way; three
    // share one length and two another, with their blanks elsewhere.
    const std::vector<std::string> layouts = {
        "S S S S  S S S S  S S S S", "SSSS  SSSS  SSSS      ", "S SSS  S SSS  S SSS   ",
        "SS SS  SS SS  SS SS   ", "SSSSSSSSSSSS      ", "S\tS\tS\tSSSSSSSSS \t ",
    };
    std::uint64_t state = 99;
    auto next = [&state](std::uint64_t range) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        return static_cast<std::size_t>((state >> 33) % range);
    };

    std::string spaced = "L1 L2 L3\n";
    std::vector<std::string> expected;
    std::size_t layout = 0;
    for (int i = 0; i < 3000; ++i) {
        std::string row;
        for (int j = 0; j < 12; ++j)
            row += symbols[next(symbols.size())];
        row[0] = 'A' + static_cast<char>(next(4));  // a line begins with a letter
        expected.push_back(row);
        // Runs of one layout, then another, sometimes for a single line.
        if (next(5) == 0)
            layout = next(layouts.size());
        std::string line;
        std::size_t taken = 0;
        for (const char place : layouts[layout])
            line += place == 'S' ? row[taken++] : place;
        spaced += line + (next(3) == 0 ? "\r\n" : "\n");
    }

    int columns = 0;
    EXPECT_EQ(read_rows(spaced, columns), expected);
    EXPECT_EQ(columns, 12);
}

}  // namespace
