// Letter files read with names: the first field of every individual line
// is the individual's name, whatever bytes it holds, and the rest of the
// line reads exactly as the same line without the name does, on the fast
// path for plain lines and on the byte-by-byte walk alike.

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "input/genotype_file.hpp"
#include "support/run_binary.hpp"

namespace {

struct Named {
    std::vector<std::string> names;  // entry 0 unused
    std::vector<std::string> rows;
    int column_count = 0;
};

Named read_named(const std::string& bytes, bool with_names = true)
{
    ScratchDir dir;
    write_file(dir / "in.txt", bytes);
    GenotypeFile file((dir / "in.txt").string());
    const GenotypeData data = file.read(with_names);
    Named named{data.individual_names, {}, data.column_count};
    for (int i = 1; i <= data.individual_count; ++i)
        named.rows.emplace_back(&data.genotypes[i][1], static_cast<std::size_t>(data.column_count));
    return named;
}

TEST(GenotypeFileNames, LayoutsOfTheSameDataReadTheSame)
{
    const std::vector<std::string> names = {"", "w-01", "2006", "..x", "A"};
    const std::vector<std::string> rows = {"ABCDAABB", "....abcd", "AAAABBBb", ".BCDzZzZ"};
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"spaced", "L1 L2\nw-01 A B C D A A B B\n2006 . . . . a b c d\n..x A A A A B B B b\nA . B C D z Z z Z\n"},
        {"together, tabs, CR LF", "L1 L2\r\nw-01\tABCDAABB\r\n2006\t....abcd\r\n..x\tAAAABBBb\r\nA\t.BCDzZzZ\r\n"},
        {"leading blanks and blank lines", "L1 L2\n\n  w-01 ABCD AABB\n\t2006 ....abcd\n\n ..x AAAA BBBb\n  A .BCD zZzZ"},
        {"a CR inside a name is dropped", "L1 L2\nw-\r01 ABCDAABB\n20\r06 ....abcd\n..x AAAABBBb\nA .BCDzZzZ\n"},
        {"a stray byte after the last line", "L1 L2\nw-01 ABCDAABB\n2006 ....abcd\n..x AAAABBBb\nA .BCDzZzZ\n\x1a" "99\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Named got = read_named(c.bytes);
        EXPECT_EQ(got.names, names);
        EXPECT_EQ(got.rows, rows);
        EXPECT_EQ(got.column_count, 8);
    }
}

// Without names a file has none, and a name column of letters is read as
// alleles, as it always was.
TEST(GenotypeFileNames, WithoutTheOptionNothingChanges)
{
    const Named got = read_named("L1 L2 L3\nAAAA BBBB CCCC\nDDDD EEEE FFFF\n", false);
    EXPECT_TRUE(got.names.empty());
    EXPECT_EQ(got.rows, (std::vector<std::string>{"AAAABBBBCCCC", "DDDDEEEEFFFF"}));
}

// Many named lines over several blocks read from the file, so that every
// place of a line, name included, meets a block boundary somewhere.
TEST(GenotypeFileNames, ManyLinesReadLikeTheSameLinesWithoutNames)
{
    std::string named = "L1 L2 L3\n";
    std::string plain = "L1 L2 L3\n";
    std::vector<std::string> names = {""};
    const char symbols[] = "ABCDabcd.";
    for (int i = 0; i < 40000; ++i) {
        std::string line;
        for (int j = 0; j < 12; ++j)
            line += symbols[(i * 7 + j * 3 + (i * j) % 5) % 9];
        line[0] = symbols[i % 8];
        names.push_back("ind" + std::to_string(i) + (i % 3 == 0 ? "#x" : ""));
        named += names.back() + (i % 2 == 0 ? " " : "\t") + line + (i % 5 == 0 ? "\r\n" : "\n");
        plain += line + "\n";
    }
    const Named with = read_named(named);
    const Named without = read_named(plain, false);
    EXPECT_EQ(with.names, names);
    EXPECT_EQ(with.rows, without.rows);
}

}  // namespace
