// A plain header line's names taken at once: the same names the byte walk
// would make, or none where the line is anything else (the walk then takes
// it a byte at a time and words its refusal). A long header (a panel's,
// naming every marker) is looked through in pieces on several threads,
// with names running across the pieces' bounds.

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "input/header_names.hpp"

namespace {

std::size_t names_of(const std::string& line, int threads, LocusNames* names)
{
    return plain_header_names(reinterpret_cast<const unsigned char*>(line.data()), line.size(), threads, names);
}

struct HeaderCase {
    const char* name;
    std::string line;
    std::vector<std::string> names;  // none: not a plain header
};

void PrintTo(const HeaderCase& header, std::ostream* out) { *out << header.name; }

class PlainHeaderNames : public testing::TestWithParam<HeaderCase> {};

TEST_P(PlainHeaderNames, TakesTheNamesOrLeavesTheLineToTheByteWalk)
{
    const HeaderCase& header = GetParam();
    LocusNames names{"kept"};
    EXPECT_EQ(names_of(header.line, 1, &names), header.names.size());
    std::vector<std::string> expected{"kept"};
    expected.insert(expected.end(), header.names.begin(), header.names.end());
    EXPECT_EQ(names, expected);
    EXPECT_EQ(names_of(header.line, 1, nullptr), header.names.size());
}

const HeaderCase headers[] = {
    {"spaces", "L1 L2  L3\n", {"L1", "L2", "L3"}},
    {"tabs_and_blanks_around", "\tSSR-1\t Sx.2 \n", {"SSR-1", "Sx.2"}},
    {"crlf", "A B\r\n", {"A", "B"}},
    {"high_bytes_in_a_name", "caf\xc3\xa9 x\n", {"caf\xc3\xa9", "x"}},
    {"no_line_feed", "L1 L2", {}},
    {"only_blanks", "  \t \n", {}},
    {"empty", "\n", {}},
    {"control_byte", "L1 L\x01 L3\n", {}},
    {"delete_byte", "L1\x7f\n", {}},
    {"carriage_return_inside", "L1\rL2\n", {}},
    {"nul", std::string("L1 \0 L2\n", 8), {}},
};

INSTANTIATE_TEST_SUITE_P(Lines, PlainHeaderNames, testing::ValuesIn(headers),
                         [](const testing::TestParamInfo<HeaderCase>& info) { return std::string(info.param.name); });

TEST(PlainHeaderNames, ALongHeaderGivesTheSameNamesOnEveryThreadCount)
{
    // Names of every length from 1 to 37 bytes, so that some run across
    // the bounds of the pieces the line is looked through in, and 300 KB
    // of them, enough for several threads.
    std::string line;
    std::vector<std::string> expected;
    for (int k = 0; line.size() < 300000; ++k) {
        std::string name(1, 'm');
        name += std::to_string(k);
        name.resize(1 + static_cast<std::size_t>(k % 37), 'x');
        line += name + (k % 3 == 0 ? "\t" : " ");
        expected.push_back(name);
    }
    line += "\n";
    for (const int threads : {1, 2, 8}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        LocusNames names;
        EXPECT_EQ(names_of(line, threads, &names), expected.size());
        EXPECT_EQ(names, expected);
    }
    // A control byte near the end refuses the whole line.
    line[line.size() - 3] = '\x02';
    LocusNames names;
    EXPECT_EQ(names_of(line, 8, &names), 0u);
    EXPECT_TRUE(names.empty());
}

}  // namespace
